#pragma once
// The main frame's part that knows the panes: it hears what each pane reports (PaneEvents.h)
// and runs the refreshes that follow, each sequence once and only here. The frame owns one;
// a test that puts a few panes on a plain frame can give them one too.
#include "controls/PaneEvents.h"
#include "tagging/UndoHistory.h"

#include <functional>

class ListPanel;
class TagWindow;
class DetailWindow;
class TopPanel;
class wxFrame;
struct FolderContext;

class PaneMediator
{
public:
    struct Panes
    {
        wxFrame* frame = nullptr; // laid out again after changes
        ListPanel* list = nullptr;
        TagWindow* tags = nullptr;
        DetailWindow* detail = nullptr;
        TopPanel* top = nullptr; // shows why a search text cannot be read
    };

    // Hears the panes' events as they reach host (the frame). previewShown tells whether the
    // detail pane's preview is on screen (none: never).
    PaneMediator(wxWindow* host, Panes panes, std::function<bool()> previewShown = {});
    ~PaneMediator();
    PaneMediator(const PaneMediator&) = delete;
    PaneMediator& operator=(const PaneMediator&) = delete;

    // After files or documents changed: the list takes in the named files and re-reads the
    // changed rows (never the whole folder), the tag strip and the detail pane's boxes are
    // rebuilt when tags may be new, and the detail pane shows the list's selection again.
    void DocumentsChanged(const PaneEvent& event);
    // After a tag was renamed or deleted: every row's tags, the strip and the detail pane.
    void TagsChanged(const PaneEvent& event);
    void TagChosen(int tagId);
    void TagFilterChosen(const PaneEvent& event);
    void SearchChanged(const wxString& text);
    // The list's selection changed (or the preview came on screen): the detail pane shows
    // it while the preview is on screen. The pane never shows anything else.
    void SelectionChanged();
    // A folder became current: every pane gets its context and starts afresh.
    void FolderSwitched(const FolderContext& context);
    // The current folder read again as it is now (a database became usable, or not).
    void FolderReloaded();

    // The window's Undo and Redo: the history belongs to the mediator, which hands it to the
    // panes that record into it and forgets it when another folder becomes current. After a
    // step the panes show what it changed; the outcome's message is for the user.
    UndoHistory& History() { return m_history; }
    UndoOutcome Undo();
    UndoOutcome Redo();

private:
    void OnDocumentsChanged(PaneEvent& event);
    void OnTagsChanged(PaneEvent& event);
    void OnTagChosen(PaneEvent& event);
    void OnSearchChanged(PaneEvent& event);
    void OnDocumentSelected(PaneEvent& event);
    // The detail pane shows the list's selection; `again` also when it is the one it shows.
    void ShowSelection(bool again);
    bool PreviewShown() const { return m_previewShown && m_previewShown(); }
    // The panes after an undo or redo.
    void ShowOutcome(const UndoOutcome& outcome);

    wxWindow* m_host;
    Panes m_panes;
    std::function<bool()> m_previewShown;
    UndoHistory m_history;
};
