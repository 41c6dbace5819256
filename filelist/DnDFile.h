#pragma once
// The main window's drop target: files and folders dropped from a file manager are
// imported into the list's folder (moved, or copied while Ctrl is held), then the files
// brought in are reported as changed documents for the frame to refresh the panes. Rows of our own list dropped back on
// the window are ignored. A drop that arrives while an import is still asking its
// questions waits and is brought in once that import is done.
#include "filelist/ImportSink.h"
#include "filelist/FileUndo.h"

#include <wx/dnd.h>

#include <deque>
#include <optional>
#include <vector>

class ListPanel;

class DnDFile : public wxFileDropTarget, public ImportSink
{
public:
    explicit DnDFile(ListPanel* listPanel);

    // Remembers the action the drop carries for OnDropFiles (copy or move, DropAction.h).
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

    // Imports as a drop does (waiting its turn the same way), with tagId ticked beforehand
    // (none for files that another start of the program handed over; the selected tag for
    // a paste or a drop of addresses).
    void ImportFiles(const wxArrayString& filenames, bool move, int tagId = 0) override;

    // Drops waiting for the running import.
    size_t GetWaitingDrops() const override { return m_waiting.size(); }
    // An import is running (its questions, or its files on their way).
    bool IsImporting() const { return m_importing; }
    int GetSelectedTag() const override;
    bool TakeDropOnSelf() override;
    wxWindow* GetImportWindow() const override;
    // The list the files go to: its folder, its selected tag, and the pane the import's
    // changes are reported from.
    ListPanel* GetListPanel() const { return m_listPanel; }

private:
    struct Drop
    {
        std::vector<wxString> paths;
        int tagId;
        bool move;
    };
    void Import(const Drop& drop);
    // What Undo needs to know of the folder before an import, and the step it records after.
    std::optional<ImportWatch> WatchForUndo(const std::vector<wxString>& paths) const;
    void RecordForUndo(const std::optional<ImportWatch>& watch) const;
    // Imports the waiting drops one after the other, unless an import is already running.
    void RunWaiting();

    ListPanel* m_listPanel;
    wxDragResult m_dropAction = wxDragNone; // while a drop is delivered
    bool m_importing = false;
    std::deque<Drop> m_waiting;
};
