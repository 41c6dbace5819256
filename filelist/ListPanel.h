#pragma once
#include "storage/FolderContext.h"
#include "filelist/ListLayout.h"

#include <wx/panel.h>

#include <memory>
#include <set>
#include <vector>

class wxFrame;
class wxTimer;
class MyListCtrl;
class IconCache;
class FolderModel;
struct FolderChanges;
class wxListEvent;
class wxStaticText;
class Search;
class IndexerQueries;

// The file list pane: a virtual list over the folder model's rows, and the file commands
// (open, rename, delete, properties) that act on them. What its commands change in the
// folder it reports (PaneEvents.h) instead of refreshing the other panes itself.
class ClipboardWatch;
class ImportSink;
class UndoHistory;
class ListPanel : public wxPanel
{
public:
    // When the folder is first read: at once, or once the window is on screen (a big folder
    // then shows its window while it loads, the status line saying so).
    enum FirstLoad { LoadNow, LoadWhenShown };
    // frame: the window whose status line shows the file count; context: the folder shown.
    ListPanel(wxWindow* parent, wxFrame* frame, const FolderContext& context, FirstLoad firstLoad = LoadNow);
    ~ListPanel() override;

    // Another folder (or the same one with other settings): takes effect with the next load.
    void SetFolderContext(const FolderContext& context);
    const FolderContext& GetFolderContext() const { return m_context; }
    // Where renames, moves to the Trash, Properties and imports are recorded for Undo (the
    // window's; none: not recorded).
    void SetUndoHistory(UndoHistory* history) { m_history = history; }
    UndoHistory* GetUndoHistory() const { return m_history; }

    // The document id that Open, Rename and Properties act on: the row under the pointer
    // when the context menu was last opened (0 when none). The quick-note flow sets it to
    // the new note, a folder switch to 0.
    int GetCurrentDocId() const { return m_currentDocId; }
    void SetCurrentDocId(int docId) { m_currentDocId = docId; }
    // While a drag started in the list runs; a drop target that gets it back notes that it
    // was dropped on ourselves (and imports nothing).
    bool IsDraggingFromList() const { return m_draggingFromList; }
    void SetDraggingFromList(bool dragging) { m_draggingFromList = dragging; }
    bool WasDroppedOnSelf() const { return m_droppedOnSelf; }
    void NoteDroppedOnSelf() { m_droppedOnSelf = true; }

    // LoadWhenShown: a small folder (up to about two thousand files), whose directory was read
    // while the window was built, is loaded at once, so that the window's first paint shows
    // its files; a bigger one waits for the window as before.
    void LoadNowIfSmall();
    // Reads the current folder again and shows the files of the tag (0 = every file). From
    // then on the list follows the folder's changes by itself.
    void LoadFiles(int tagId);
    // LoadFiles with the tag shown.
    void ReloadWithSelectedTag();
    // Takes in files this program has just added, renamed (both names) or removed, and
    // re-reads the rows of documents whose description or tags were written, without
    // reading the whole folder. Files that came or went clear the selection (as a reload
    // did); rows re-read keep it.
    void ApplyDocumentChanges(const std::vector<wxString>& names, const std::vector<int>& docIds);
    // Shows the files of the tag from the rows already read; reads the folder only when it
    // is not the one shown.
    void ShowTag(int tagId);
    // Shows the files that carry every tag of `include` and none of `exclude` (the tag
    // strip's combined filter); the status line says `words` before the count.
    void ShowTagFilter(const std::vector<int>& include, const std::vector<int>& exclude, const wxString& words);
    // Re-sorts the rows and refills the list, without touching disk or database.
    void SortAndFill();
    // Narrows the rows to a search query (empty ends it) without reading the folder again,
    // at once from the rows in memory. The desktop indexer, where it runs, is asked in the
    // background for each text; its hits widen the list when they come, unless a newer text
    // came first. A text that cannot be read changes nothing (SearchError says why).
    void SetSearchText(const wxString& text);
    // Why the last search text could not be read ("column 9: expected ')'"), or empty.
    wxString SearchError() const;
    // Re-reads description and tags of the selected rows from the database.
    void RefreshSelectedRows();
    // Re-reads description and tags of every row (a tag was renamed or deleted).
    void RefreshAllRows();
    // Sorts by a column as a click on its header does.
    void ClickColumn(int column);

    // The selected documents, in list order: the one truth for "the current document". The
    // panel reports every change of it (EVT_PANE_DOCUMENT_SELECTED), including the ones the
    // generic list makes without an event of its own.
    std::vector<int> GetSelectedDocIds() const;
    // Makes docId the only selected row and the current one.
    void SelectDocument(int docId);
    void OpenDocument(int docId);
    void DeleteSelected();

    // The file commands of the context menu, acting on the current document.
    void RenameCurrent();
    void PropertiesOfSelection();

    int GetCurrentTag() const;
    // The selected document when exactly one row is selected, otherwise 0.
    int GetSelectedDocId() const;
    // The document an item shows, as the list was last filled (0 for none).
    int DocIdAt(long item) const;
    // The item that shows a document, -1 when none does.
    long ItemOf(int docId) const;
    // Looks at the selection once the list has handled the event at hand, and reports it
    // if it changed.
    void SelectionMayHaveChanged();
    // Reports the selection now if it changed since the last report (always with force).
    void ReportSelection(bool force = false);
    MyListCtrl* GetListCtrl() const { return m_listCtrl; }
    const FolderModel& GetModel() const { return *m_model; }

    enum MenuId
    {
        ID_Open = 1,
        ID_Delete = 2,
        ID_Rename = 3,
        ID_Properties = 4,
        ID_OpenWith = 5,
        ID_ShowInFileManager = 6,
        ID_Cut = 7,
        ID_Copy = 8,
        ID_Paste = 9,
    };

    // The paths of the selected files, in list order.
    std::vector<wxString> GetSelectedPaths() const;
    // The desktop's file manager showing the selected files, and its "Open With" chooser for them.
    void ShowSelectedInFileManager();
    void OpenSelectedWith();
    // The selected files on the clipboard, to be moved (cut) or copied by the paste; their
    // rows are drawn dimmed while the clipboard holds them cut. False when none is selected.
    bool ClipSelected(bool cut);
    // Where pasted files go: the window's importer, handed in by the frame.
    void SetImportSink(ImportSink* sink) { m_importSink = sink; }
    // Brings in the files on the clipboard as a drop does; false when it holds none.
    bool PasteFiles();
    void SelectAll();
    // Whether the row shows a file that is on the clipboard to be moved.
    bool IsCutItem(long item) const;
    // Reads which of the folder's files the clipboard holds cut, and redraws their rows.
    void ClipboardChanged();

    // Gives the column the width its texts need and keeps it as the user's own width, as a
    // width dragged by hand is kept.
    void FitColumn(int column);

private:
    UndoHistory* m_history = nullptr;
    void OnFileCommand(wxCommandEvent& event);
    void OnItemSelected(wxListEvent& event);
    void OnItemDeselected(wxListEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnBeginDrag(wxListEvent& event);
    void OnColumnDragged(wxListEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);

    // Shows the model's rows. keepSelection: the same documents stay selected and in view
    // (the folder changed under the user); otherwise the selection goes. A list with rows
    // always keeps a current (focused) row, so that the keys have something to act on:
    // focusDocId when it is listed, else (keepSelection) the row that was current, or the
    // nearest one to it that is still listed; else the first.
    void Fill(bool keepSelection = false, int focusDocId = 0);
    void OnFolderChanged(const FolderChanges& changes);
    // What a command changed, for the frame to run the refreshes that follow.
    void ReportDocumentsChanged(std::vector<wxString> names, std::vector<int> docIds, bool tagsMayHaveChanged);
    void UpdateColumnWidths(bool onlyTextColumns = false);
    // The width the column's longest text needs, and the least it may have (its header).
    int ColumnContentWidth(int column, int* least = nullptr) const;
    ImportSink* m_importSink = nullptr;
    std::set<wxString> m_cutNames; // names of this folder's files on the clipboard, cut
    std::unique_ptr<ClipboardWatch> m_clipboardWatch;
    void UpdateSortImages(int oldColumn);
    void ShowStatus();
    // The sort and column widths the user left in the current folder, read once per folder.
    void ApplyFolderLayout();
    void PlaceEmptyHint();

    MyListCtrl* m_listCtrl = nullptr;
    FolderContext m_context;
    int m_currentDocId = 0;
    // The document of each list item as last filled. The model's rows may change before the
    // list is refilled (the folder's monitor), and the selection must stay with the
    // documents the user selected, not with their positions.
    std::vector<int> m_itemDocIds;
    std::vector<int> m_reportedSelection;
    bool m_selectionCheckPending = false;
    bool m_filling = false;
    bool m_draggingFromList = false;
    bool m_droppedOnSelf = false;
    wxFrame* m_frame;
    std::unique_ptr<IconCache> m_iconCache;
    std::unique_ptr<FolderModel> m_model;
    ListLayout m_layout;
    int m_layoutFolderId = -1;
    wxStaticText* m_emptyHint = nullptr; // on the list's rows area while the folder is empty
    bool m_loaded = false;
    // LoadWhenShown: the first load waits for the list's first paint (or a moment, when
    // nothing is painted).
    bool m_loadPending = false;
    std::unique_ptr<wxTimer> m_loadTimer;
    void LoadPendingFolder();
    wxString m_tagFilterWords; // ShowTagFilter
    Search* m_searchProvider = nullptr; // chosen when a search starts
    std::unique_ptr<IndexerQueries> m_indexerQueries;

    wxDECLARE_EVENT_TABLE();
};
