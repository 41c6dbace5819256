#pragma once
// The lower part of the detail pane: the description of the shown document and one pill
// check box per tag of the folder. Edits are stored at once, one transaction per change,
// and the file list's selected rows are refreshed after each.
#include "storage/FolderContext.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <functional>
#include <unordered_set>
#include <vector>

class wxBitmapCheckBox;
class wxBitmapPillArea;
class wxBmpCheckBoxEvent;
class wxStaticText;
class wxTextCtrl;
class UndoHistory;

class DetailPanel : public wxPanel
{
public:
    // Shows and edits the documents of `context`'s folder.
    DetailPanel(wxWindow* parent, const wxSize& size, const FolderContext& context);

    // Another folder became current: what is shown next is read from it, and edits go to it.
    void SetFolderContext(const FolderContext& context) { m_context = context; }
    // Where the edits are recorded for Undo (none: not recorded).
    void SetUndoHistory(UndoHistory* history) { m_history = history; }

    // Shows the name, description and tag links of docId and edits that document from now
    // on. A missing document (or 0) shows an empty description and no checked box, and the
    // fields are disabled: there is nothing an edit could be stored for.
    void ShowDetails(int docId);
    // Several files are selected: says how many and edits none of them (Properties edits
    // several at once).
    void ShowSeveral(int count);
    // Recreates the tag boxes from the folder's tags, all unchecked, in name order; they
    // can be clicked only while a document is shown.
    void RebuildTagBoxes();
    // Whether a document is shown, so that the fields take edits.
    bool IsShowingDocument() const { return m_showing; }
    // Places the boxes in rows that wrap at `width` and sizes the panel to hold them. The rows
    // take at most `maxRowsHeight` pixels (at least one row) and scroll beyond, so that many
    // tags do not push the preview out of the pane; 0 means no limit, -1 two fifths of the
    // parent's height (the detail window's, which the preview shares).
    void LayoutTagBoxes(int width, int maxRowsHeight = -1);

    int GetDocId() const { return m_docId; }
    // What the pane says it shows: the file's name, how many files, or that there is none.
    wxString GetShownName() const;
    wxTextCtrl* GetDescriptionCtrl() const { return m_descriptionCtrl; }
    // The boxes made so far: those in view (the rows scroll and the others are made as they
    // come into view).
    std::vector<wxBitmapCheckBox*> GetTagBoxes() const;
    // The box of a tag, made and scrolled into view; null when no tag has that id.
    wxBitmapCheckBox* ShowTagBox(int tagId);
    wxBitmapPillArea* GetTagArea() const { return m_tagArea; }

    // The description's usual length limit, in characters.
    static constexpr int kDescriptionLimit = 200;

private:
    // Reports the document's row as changed once its edit is stored.
    std::function<void()> WhenWritten(int docId);
    void OnTagBoxClicked(wxBmpCheckBoxEvent& event);
    void OnDescriptionChanged(wxCommandEvent& event);

    // The row where the tag boxes start: below the description field, whatever height the
    // toolkit gives the field.
    int TagRowsTop() const;
    void EnableFields(bool enable);

    void SetShownName(const wxString& text, bool isFileName);

    FolderContext m_context;
    UndoHistory* m_history = nullptr;
    int m_docId = 0;
    bool m_showing = false;
    wxStaticText* m_nameLabel = nullptr; // the file edited below, by name
    wxStaticText* m_label = nullptr;
    wxTextCtrl* m_descriptionCtrl = nullptr;
    std::unordered_set<int> m_checkedTags;      // the shown document's tags
    wxBitmapPillArea* m_tagArea = nullptr;     // makes the boxes in view; scrolls the rows

    wxDECLARE_EVENT_TABLE();
};
