#pragma once
#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class wxInfoBar;
class wxSplitterWindow;
class wxMenu;
class PaneMediator;
class IndexerTags;
class TopPanel;
class TagWindow;
class ListPanel;
class DetailWindow;
class DesktopDropTarget;
class ImportSink;

// The program's only top-level window: menus, status line, and the panes (top panel,
// tag strip, and a splitter holding the file list and the detail pane). It alone knows the
// panes: they report what happened and its PaneMediator refreshes the others. Writes its
// geometry into the current folder's record when it goes.
class KestrelmoorFrame : public wxFrame
{
public:
    enum MenuId
    {
        ID_CreateFolder = 0,
        ID_CreateDesktopIcon = 1,
        ID_Preview = 2,
        ID_QuickNote = 3,
        ID_PreviewExclude = 4,
        ID_Forums = 5,
        ID_Blog = 6,
        // Folders menu entries take ids the toolkit hands out, which no other command uses
        // (see FolderMenuId), so no folder id can make one run another command.
        ID_Exit = 5001,
        ID_About = 5014,
        ID_FindFocus = 5100, // Ctrl+F: no menu entry
        ID_RestartForUpdate = 5101, // the update notice's button
        // File and Edit commands on the selected files, or on the text being edited.
        ID_AddFiles = 5200,
        ID_ShowInFileManager,
        ID_OpenWith,
        ID_Properties,
        ID_Cut,
        ID_Copy,
        ID_Paste,
        ID_SelectAll,
        ID_Rename,
        ID_FileQuickNote, // Quick Note in the File menu; its key belongs to the Options entry
        ID_Undo = 5300,
        ID_Redo,
    };

    // loadFolderWhenShown: the window is shown before the folder is read (the start of the
    // program), instead of being made with its files.
    KestrelmoorFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style, const wxString& name, bool loadFolderWhenShown = false);
    ~KestrelmoorFrame() override;

    void BuildFoldersMenu();
    // Makes a folder current and refreshes every pane. A folder whose directory is away is
    // shown empty, with the reason in the status line and in one message.
    void SwitchFolder(const wxString& name, int folderId);
    // The message for a current folder whose directory is away; false (and nothing shown)
    // when it is there.
    bool ReportUnavailableFolder();
    void TogglePreview();
    bool IsPreviewShown() const { return m_previewShown; }
    void QuickNote();
    // Shows the current folder as it is now in every pane (a database became usable or not).
    void ReloadFolder();
    // After the preview exclusions changed: the detail pane previews by the new ones.
    void PreviewExclusionsChanged();
    PaneMediator& GetMediator() const { return *m_mediator; }
    // A line about the self-update above the panes, with a "Restart Now" button when
    // offerRestart; an empty text takes it away. The window never closes by itself for it.
    void ShowUpdateNotice(const wxString& text, bool offerRestart);
    wxInfoBar* GetUpdateNotice() const { return m_updateNotice; }

    // The panes, made with the frame and gone with it.
    TopPanel* GetTopPanel() const { return m_topPanel; }
    TagWindow* GetTagWindow() const { return m_tagWindow; }
    ListPanel* GetListPanel() const { return m_listPanel; }
    DetailWindow* GetDetailWindow() const { return m_detailWindow; }
    // Where files handed over to the window go (the window's drop target).
    ImportSink& GetImportSink() const;
    // "Add Files…": the files chosen are imported as a drop of them would be (copied, the
    // tag dialog, the replace question).
    void AddFiles();
    // Undoes (or redoes) the last change made in the window, and says why when it cannot.
    void Undo();
    void Redo();
    // What "Add Files…" asks for the paths; tests hand in their own. Null: the desktop's chooser.
    using FileChooser = std::function<std::vector<wxString>(wxWindow* parent)>;
    static void SetAddFilesChooser(FileChooser chooser);

    wxMenu* GetFoldersMenu() const { return m_foldersMenu; }
    int GetCheckedFolderItem() const { return m_checkedFolderItem; }
    // The menu id of a folder's entry in the Folders menu (wxID_NONE when it has none), and
    // the folder id of a menu id (0 when it is no folder's).
    int FolderMenuId(int folderId) const;
    int FolderOfMenuId(int menuId) const;

private:
    void OnMenuExit(wxCommandEvent& event);
    void OnMenuAbout(wxCommandEvent& event);
    void OnMenuCreateFolder(wxCommandEvent& event);
    void OnMenuCreateDesktopIcon(wxCommandEvent& event);
    void OnMenuPreview(wxCommandEvent& event);
    void OnMenuQuickNote(wxCommandEvent& event);
    void OnMenuPreviewExclude(wxCommandEvent& event);
    void OnMenuForums(wxCommandEvent& event);
    void OnMenuBlog(wxCommandEvent& event);
    void OnMenuFolder(wxCommandEvent& event);
    void OnFileCommand(wxCommandEvent& event);
    void OnUpdateFileCommand(wxUpdateUIEvent& event);
    void OnUndo(wxCommandEvent& event);
    // The Undo and Redo entries name what they would act on, and are off when there is none.
    void UpdateUndoItems();
    // True (and the user told) while an import runs.
    bool UndoMustWait();

    void OpenWebPage(const wxString& path);
    void SaveGeometry();

    TopPanel* m_topPanel = nullptr;
    TagWindow* m_tagWindow = nullptr;
    ListPanel* m_listPanel = nullptr;
    DetailWindow* m_detailWindow = nullptr;
    DesktopDropTarget* m_dropTarget = nullptr; // owned by the window
    wxInfoBar* m_updateNotice = nullptr;
    wxSplitterWindow* m_tagSplitter = nullptr; // the tag strip | m_splitter
    wxSplitterWindow* m_splitter = nullptr;
    bool m_previewShown = false;
    wxMenu* m_foldersMenu = nullptr;
    wxMenu* m_editMenu = nullptr;
    int m_checkedFolderItem = -1;
    std::map<int, int> m_folderOfMenuId; // Folders menu entry id -> folder id
    std::unique_ptr<PaneMediator> m_mediator;
    std::unique_ptr<IndexerTags> m_indexerTags;

    wxDECLARE_EVENT_TABLE();
};
