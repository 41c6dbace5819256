/*
 * Builds the top strip from left to right in one horizontal sizer, with a minimum height that fits
 * its tallest control. The search box sits in a vertical column with a hidden error line below it.
 * ShowSearchError fills that line, shows or hides it, and grows or shrinks the strip from the
 * stored base height. Every change of the search text is forwarded as a pane event carrying the
 * box's value.
 */
#include "search/TopPanel.h"

#include "controls/PaneEvents.h"
#include "search/VistaSearchCtrl.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

// Each search-box change, from any control id, goes to OnSearch.
wxBEGIN_EVENT_TABLE(TopPanel, wxPanel)
    EVT_VISTASEARCH_CHANGED(wxID_ANY, TopPanel::OnSearch)
wxEND_EVENT_TABLE()

TopPanel::TopPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                   const wxString& webServer)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(10, 10);
    // Without a web server there is no forum to point at.
    const wxString& server = webServer;
    if (!server.empty()) {
        m_forumLink = new wxHyperlinkCtrl(this, wxID_ANY, _("issues,bugs,new features?"), server + "/forum/",
                                          wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "hyperlink");
        sizer->Add(m_forumLink, 0, wxALIGN_CENTER_VERTICAL, 0);
    }
    sizer->AddStretchSpacer(1);
    m_quickNoteButton = new wxButton(this, ID_QuickNote, _("Quick Note"), wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "button");
    sizer->Add(m_quickNoteButton, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(10, 10);
    m_previewButton = new wxButton(this, ID_Preview, _("Show Preview"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "button");
    sizer->Add(m_previewButton, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(30, 30);
    m_searchBox = new VistaSearchCtrl(this, wxSize(187, 24));
    // The box and, only while its text cannot be read, a line saying why under it.
    auto* searchColumn = new wxBoxSizer(wxVERTICAL);
    searchColumn->Add(m_searchBox, 0, 0, 0);
    // It is created empty and hidden, so the strip's base height leaves it out, since the sizer
    // skips hidden windows.
    m_searchError = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "searchError");
    m_searchError->SetFont(m_searchError->GetFont().Smaller());
    m_searchError->Hide();
    searchColumn->Add(m_searchError, 0, wxTOP, 2);
    sizer->Add(searchColumn, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(5, 5);

    // GTK buttons are taller than the 30 pixels the strip was drawn for: never cut them.
    m_minHeight = std::max(size.y, sizer->CalcMin().y + 4);
    // The stored base height is the floor that ShowSearchError never goes below.
    SetMinSize(wxSize(size.x, m_minHeight));
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();
}

void TopPanel::SetPreviewButtonLabel(const wxString& label)
{
    m_previewButton->SetLabel(label);
    Layout(); // the two labels differ in width
}

void TopPanel::FocusSearch()
{
    m_searchBox->FocusEntry();
}

void TopPanel::ShowSearchError(const wxString& error)
{
    // Nothing changes when both the text and its visibility already match, for example a second
    // empty error while the line is hidden.
    if (error == m_searchError->GetLabel() && m_searchError->IsShown() == !error.empty())
        return;
    m_searchError->SetLabel(error);
    // Wrapping to the box's width keeps a long message from widening the column.
    m_searchError->Wrap(m_searchBox->GetSize().x);
    m_searchError->Show(!error.empty());
    // The strip grows by the error's line while there is one.
    SetMinSize(wxSize(GetMinSize().x, std::max(m_minHeight, GetSizer()->CalcMin().y + 4)));
    Layout();
    // The parent lays out again so that the strip's new minimum height is taken into account.
    if (GetParent())
        GetParent()->Layout();
}

void TopPanel::OnSearch(VistaSearchButtonEvent&)
{
    // The busy cursor lasts until the event has been reported, because it is restored when this
    // scope ends.
    wxBusyCursor busy;
    PaneEvent changed(EVT_PANE_SEARCH_CHANGED);
    changed.SetString(m_searchBox->GetValue());
    ReportFromPane(this, changed);
}
