#pragma once
// What a pane of the main window reports. No pane refreshes another: it sends one of these
// up its parent chain (they are command events) and the main frame, which alone knows the
// panes, runs what has to follow in one place.
#include <wx/event.h>

#include <vector>

class PaneEvent : public wxCommandEvent
{
public:
    explicit PaneEvent(wxEventType type = wxEVT_NULL) : wxCommandEvent(type) {}
    wxEvent* Clone() const override { return new PaneEvent(*this); }

    // Files of the folder this program has just added, renamed (both names) or removed: the
    // list takes them in without reading the whole folder again.
    std::vector<wxString> names;
    // Documents whose description or tags were written: their rows are read again.
    std::vector<int> docIds;
    // The document the detail pane is to show the tags of (0: the one it shows stays).
    int docId = 0;
    // Select docId in the list and make it the one the list's commands act on (a new note).
    bool selectDocument = false;
    // New tags may have been made: the tag strip and the detail pane's boxes are rebuilt.
    bool tagsMayHaveChanged = true;
    // Tags changed: a tag was renamed or deleted, so every row's tag texts are read again;
    // resetTagSelection goes back to "All Files" (the selected tag was deleted).
    bool resetTagSelection = false;
    // The tag strip's combined filter (EVT_PANE_TAG_CHOSEN): files that carry every tag of
    // tagsIncluded and none of tagsExcluded; GetString() says it in words. Both empty: the
    // single tag of GetInt().
    std::vector<int> tagsIncluded;
    std::vector<int> tagsExcluded;
};

// Files or documents of the folder changed (import, drop, paste, quick note, rename, delete,
// properties, an edit in the detail pane).
wxDECLARE_EVENT(EVT_PANE_DOCUMENTS_CHANGED, PaneEvent);
// A tag was renamed or deleted.
wxDECLARE_EVENT(EVT_PANE_TAGS_CHANGED, PaneEvent);
// A tag was chosen in the tag strip: GetInt() is its id (0 = "All Files"), or a combined
// filter (tagsIncluded, tagsExcluded).
wxDECLARE_EVENT(EVT_PANE_TAG_CHOSEN, PaneEvent);
// The search text changed: GetString().
wxDECLARE_EVENT(EVT_PANE_SEARCH_CHANGED, PaneEvent);
// A row of the list was selected: GetInt() is its document id.
wxDECLARE_EVENT(EVT_PANE_DOCUMENT_SELECTED, PaneEvent);

// Sends the event from a window of the pane, synchronously, so that it travels up to the
// frame; nothing happens when no window above handles it (a pane shown on its own).
void ReportFromPane(wxWindow* pane, PaneEvent& event);
