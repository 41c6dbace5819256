#pragma once
// The strip across the top of the main window: the forum link (when a web server is
// configured), the "Quick Note" and preview buttons, and the search box. It runs nothing
// itself: the buttons' clicks and every change of the search text (EVT_PANE_SEARCH_CHANGED)
// travel up to the main frame.
#include <wx/panel.h>

class VistaSearchButtonEvent;
class VistaSearchCtrl;
class wxButton;
class wxHyperlinkCtrl;
class wxStaticText;

class TopPanel : public wxPanel
{
public:
    // webServer: the maker's site, whose forum the link opens (empty: no link).
    TopPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
             const wxString& webServer = wxString());

    // "Show Preview" or "Hide Preview": what a click on the button will do.
    void SetPreviewButtonLabel(const wxString& label);
    // Ctrl+F: the keyboard's way into the search box.
    void FocusSearch();
    // Why the search text cannot be read, shown under the search box; empty hides it.
    void ShowSearchError(const wxString& error);
    wxStaticText* GetSearchError() const { return m_searchError; }

    wxButton* GetPreviewButton() const { return m_previewButton; }
    wxButton* GetQuickNoteButton() const { return m_quickNoteButton; }
    VistaSearchCtrl* GetSearchBox() const { return m_searchBox; }
    // Null when no web server is configured.
    wxHyperlinkCtrl* GetForumLink() const { return m_forumLink; }

    enum { ID_QuickNote = 2, ID_Preview = 3 };

private:
    void OnSearch(VistaSearchButtonEvent& event);

    wxButton* m_previewButton = nullptr;
    wxButton* m_quickNoteButton = nullptr;
    VistaSearchCtrl* m_searchBox = nullptr;
    wxHyperlinkCtrl* m_forumLink = nullptr;
    wxStaticText* m_searchError = nullptr;
    int m_minHeight = 0; // without the error line

    wxDECLARE_EVENT_TABLE();
};
