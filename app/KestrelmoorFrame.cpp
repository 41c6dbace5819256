#include "app/KestrelmoorFrame.h"

#include "app/IndexerTags.h"
#include "app/Kestrelmoor.h"
#include "app/FileExchange.h"
#include "app/PaneMediator.h"
#include "filelist/DnDFile.h"
#include "filelist/FileDrops.h"
#include "filelist/FolderChecks.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "detail/DetailWindow.h"
#include "folders/FolderCommands.h"
#include "search/TopPanel.h"
#include "filelist/QuickNoteDialog.h"
#include "tagging/TagWindow.h"
#include "filelist/FileCommands.h"
#include "platform/DisplayName.h"
#include "platform/FileUrl.h"
#include "platform/DisplaySession.h"
#include "platform/Resources.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/infobar.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/textdlg.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <cstdio>

wxBEGIN_EVENT_TABLE(KestrelmoorFrame, wxFrame)
    EVT_MENU(ID_Exit, KestrelmoorFrame::OnMenuExit)
    EVT_MENU(ID_About, KestrelmoorFrame::OnMenuAbout)
    EVT_MENU(ID_CreateFolder, KestrelmoorFrame::OnMenuCreateFolder)
    EVT_MENU(ID_CreateDesktopIcon, KestrelmoorFrame::OnMenuCreateDesktopIcon)
    EVT_MENU(ID_Preview, KestrelmoorFrame::OnMenuPreview)
    EVT_MENU(ID_QuickNote, KestrelmoorFrame::OnMenuQuickNote)
    EVT_MENU(ID_PreviewExclude, KestrelmoorFrame::OnMenuPreviewExclude)
    EVT_MENU(ID_Forums, KestrelmoorFrame::OnMenuForums)
    EVT_MENU(ID_Blog, KestrelmoorFrame::OnMenuBlog)
wxEND_EVENT_TABLE()

KestrelmoorFrame::KestrelmoorFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style, const wxString& name, bool loadFolderWhenShown)
    : wxFrame(parent, id, title, pos, size, style, name)
{
    wxGetApp().SetMainFrame(this);
    SetIcons(LoadIconBundle("APPICON"));

    // Every entry has a mnemonic, and each key does one thing: Ctrl+N stays with Quick Note
    // and Ctrl+W with the preview; creating a folder and quitting take GNOME's Shift+Ctrl+N
    // and Ctrl+Q.
    // Quick Note's key is shown in the Options menu, where the command has always been.
    auto* fileMenu = new wxMenu;
    fileMenu->Append(ID_AddFiles, _("&Add Files...\tCtrl+O"), wxEmptyString);
    fileMenu->Append(ID_FileQuickNote, _("&Quick Note"), wxEmptyString);
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_ShowInFileManager, _("&Show in File Manager"), wxEmptyString);
    fileMenu->Append(ID_OpenWith, _("Open &With..."), wxEmptyString);
    fileMenu->Append(ID_Properties, _("P&roperties\tAlt+Return"), wxEmptyString);
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_Exit, _("E&xit\tCtrl+Q"), wxEmptyString);

    // The keys act on the selected files, or on the text being edited when the focus is in one.
    auto* editMenu = m_editMenu = new wxMenu;
    // Named after what they would act on once there is something (UpdateUndoItems).
    editMenu->Append(ID_Undo, _("&Undo\tCtrl+Z"), wxEmptyString);
    editMenu->Append(ID_Redo, _("Re&do\tShift+Ctrl+Z"), wxEmptyString);
    editMenu->AppendSeparator();
    editMenu->Append(ID_Cut, _("Cu&t\tCtrl+X"), wxEmptyString);
    editMenu->Append(ID_Copy, _("&Copy\tCtrl+C"), wxEmptyString);
    editMenu->Append(ID_Paste, _("&Paste\tCtrl+V"), wxEmptyString);
    editMenu->AppendSeparator();
    editMenu->Append(ID_SelectAll, _("Select &All\tCtrl+A"), wxEmptyString);
    editMenu->Append(ID_Rename, _("&Rename\tF2"), wxEmptyString);

    auto* helpMenu = new wxMenu;
    helpMenu->Append(ID_Forums, _("Go to the &forums"), wxEmptyString);
    helpMenu->Append(ID_Blog, _("Go to the &blog"), wxEmptyString);
    helpMenu->AppendSeparator();
    helpMenu->Append(ID_About, _("&About Kestrelmoor"), wxEmptyString);

    auto* optionsMenu = new wxMenu;
    optionsMenu->Append(ID_QuickNote, _("&Quick Note\tCtrl+N"), wxEmptyString);
    optionsMenu->Append(ID_Preview, _("&Preview\tCtrl+W"), wxEmptyString);
    optionsMenu->AppendSeparator();
    optionsMenu->Append(ID_PreviewExclude, _("Preview &Exclude..."), wxEmptyString);

    m_foldersMenu = new wxMenu;

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(editMenu, _("&Edit"));
    menuBar->Append(m_foldersMenu, _("Fol&ders"));
    menuBar->Append(optionsMenu, _("&Options"));
    menuBar->Append(helpMenu, _("&Help"));
    SetMenuBar(menuBar);

    CreateStatusBar(1, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE, 0, "status_line");
    SetStatusText(_("Ready"), 0);
    SetMinSize(wxSize(400, 300));

    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);

    const FolderContext context = wxGetApp().GetFolderContext();
    auto* topPanel = m_topPanel =
        new TopPanel(this, wxID_ANY, wxDefaultPosition, wxSize(600, 30), wxGetApp().Core().GetWebServer());
    outer->Add(topPanel, 0, wxEXPAND, 0);
    // Hidden until the update check has something to say.
    m_updateNotice = new wxInfoBar(this, wxID_ANY);
    m_updateNotice->SetName("updateNotice");
    outer->Add(m_updateNotice, 0, wxEXPAND, 0);
    m_updateNotice->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { wxGetApp().RestartForUpdate(); }, ID_RestartForUpdate);
    outer->Add(inner, 1, wxEXPAND, 0);

    // The tag strip and the rest share a sash, so a long tag name can be given room.
    m_tagSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxSP_LIVE_UPDATE | wxSP_NOBORDER | wxCLIP_CHILDREN, "tagSplitter");
    m_splitter = new wxSplitterWindow(m_tagSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_LIVE_UPDATE | wxCLIP_CHILDREN, "splitter");
    m_splitter->SetSashGravity(1.0);
    auto* listPanel = m_listPanel = new ListPanel(m_splitter, this, context,
                                                  loadFolderWhenShown ? ListPanel::LoadWhenShown : ListPanel::LoadNow);
    // A drop anywhere on the main window imports into the current folder.
    m_dropTarget = new DesktopDropTarget(listPanel);
    SetDropTarget(m_dropTarget);
    listPanel->SetImportSink(m_dropTarget);
    auto* detailWindow = m_detailWindow =
        new DetailWindow(m_splitter, wxID_ANY, wxDefaultPosition, wxSize(400, 100), context);
    m_splitter->SplitVertically(listPanel, detailWindow, 0);
    m_splitter->SetMinimumPaneSize(0);
    m_splitter->SetSashGravity(1.0);
    m_splitter->Unsplit(detailWindow); // the preview starts hidden

    auto* tagWindow = m_tagWindow =
        new TagWindow(m_tagSplitter, wxID_ANY, wxDefaultPosition, wxSize(100, 6000), context);
    // From here on the panes' reports reach the frame, which refreshes the others.
    m_mediator = std::make_unique<PaneMediator>(this, PaneMediator::Panes{this, listPanel, tagWindow, detailWindow, topPanel},
                                                [this] { return m_previewShown; });
    Bind(wxEVT_BUTTON, [this, topPanel](wxCommandEvent& event) {
        if (event.GetEventObject() == topPanel->GetQuickNoteButton())
            QuickNote();
        else if (event.GetEventObject() == topPanel->GetPreviewButton())
            TogglePreview();
        else
            event.Skip();
    });
    m_tagSplitter->SetMinimumPaneSize(40);
    m_tagSplitter->SetSashGravity(0.0); // a wider window widens the list, not the strip
    m_tagSplitter->SplitVertically(tagWindow, m_splitter, tagWindow->GetBestSize().x);
    tagWindow->WidenToFit(); // notes the width it starts at

    inner->Add(m_tagSplitter, 1, wxEXPAND | wxALL, 0);
    SetSizer(outer);
    SetAutoLayout(true);
    Layout();

    // Keys GTK users reach for that have no menu entry: Ctrl+F goes to the search box.
    // (F2, Ctrl+A and the menu key belong to the file list and work while it has the focus.)
    const wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'F', ID_FindFocus}};
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(keys), keys));
    Bind(wxEVT_MENU, [topPanel](wxCommandEvent&) { topPanel->FocusSearch(); }, ID_FindFocus);

    // Where the desktop indexer runs, it learns the folder's tags for other desktop tools.
    m_indexerTags = std::make_unique<IndexerTags>();
    m_indexerTags->setFolder(context.folderPath, context.databasePath);

    // Drops on the search box and the preview, and the clipboard keys (FileDrops.h).
    InstallFileExchange(this, *m_dropTarget, listPanel, topPanel, detailWindow);

    Bind(wxEVT_MENU, &KestrelmoorFrame::OnFileCommand, this, ID_AddFiles, ID_FileQuickNote);
    Bind(wxEVT_MENU, &KestrelmoorFrame::OnUndo, this, ID_Undo, ID_Redo);
    m_mediator->History().setChanged([this] { UpdateUndoItems(); });
    UpdateUndoItems();
    Bind(wxEVT_UPDATE_UI, &KestrelmoorFrame::OnUpdateFileCommand, this, ID_AddFiles, ID_FileQuickNote);

    // Before the event table: the Folders entries' ids are the toolkit's, looked up here.
    Bind(wxEVT_MENU, &KestrelmoorFrame::OnMenuFolder, this);
    BuildFoldersMenu();
    SetTitle(wxGetApp().GetProductName() + ": " + displayName(wxGetApp().GetCurrentFolderName()));
    m_previewShown = false;

    // The keys act on the files from the start: the list has the focus (and a current row).
    listPanel->GetListCtrl()->SetFocus();
    // A small folder, read while the window was built, is shown with its files at once.
    if (loadFolderWhenShown)
        listPanel->LoadNowIfSmall();
}

KestrelmoorFrame::~KestrelmoorFrame()
{
    SaveGeometry();
    m_mediator->History().setChanged({});
    m_indexerTags.reset();
    m_mediator.reset();
    wxGetApp().SetMainFrame(nullptr);
}

ImportSink& KestrelmoorFrame::GetImportSink() const { return *m_dropTarget; }

void KestrelmoorFrame::ShowUpdateNotice(const wxString& text, bool offerRestart)
{
    if (text.empty()) {
        if (m_updateNotice->IsShown())
            m_updateNotice->Dismiss();
        return;
    }
    const bool hasButton = m_updateNotice->HasButtonId(ID_RestartForUpdate);
    if (hasButton && !offerRestart)
        m_updateNotice->RemoveButton(ID_RestartForUpdate);
    if (offerRestart && !hasButton)
        m_updateNotice->AddButton(ID_RestartForUpdate, _("&Restart Now"));
    m_updateNotice->ShowMessage(text, wxICON_INFORMATION);
}

void KestrelmoorFrame::SaveGeometry()
{
    // A destructor must not throw: a failure here costs only the saved window position.
    try {
        const wxPoint pos = GetPosition();
        const wxSize size = GetSize();
        WindowGeometry g;
        g.x = pos.x;
        g.y = pos.y;
        g.width = size.x;
        g.height = size.y;
        g.positionKnown = DisplaySession::CanPlaceWindows();
        wxGetApp().Core().SaveWindowGeometry(g);
    } catch (...) {
        std::fprintf(stderr, "Kestrelmoor: the window position could not be saved\n");
    }
}

void KestrelmoorFrame::BuildFoldersMenu()
{
    const std::vector<AccountDO> folders = AccountDAOBase::findAll(wxGetApp().GetAppDatabasePath());
    const int currentId = wxGetApp().GetCurrentFolderId();

    while (m_foldersMenu->GetMenuItemCount() > 0)
        m_foldersMenu->Destroy(m_foldersMenu->FindItemByPosition(0));
    m_folderOfMenuId.clear();
    m_checkedFolderItem = -1;

    int n = 1;
    for (const AccountDO& folder : folders) {
        // A folder named "R&D" must not turn its D into a mnemonic.
        wxString label = displayName(folder.getName());
        label.Replace("&", "&&");
        if (n <= 10)
            label += wxString::Format("\tCtrl+%d", n % 10);
        // An id of the toolkit's own, unique while the entry lives, whatever the folder's id.
        wxMenuItem* item = m_foldersMenu->Append(wxID_ANY, label, wxEmptyString, wxITEM_CHECK);
        const int menuId = item->GetId();
        m_folderOfMenuId[menuId] = folder.getId();
        const bool current = folder.getId() == currentId;
        item->Check(current);
        if (current)
            m_checkedFolderItem = menuId;
        ++n;
    }
    m_foldersMenu->AppendSeparator();
    m_foldersMenu->Append(ID_CreateFolder, _("Create &New Folder\tShift+Ctrl+N"), wxEmptyString);
    m_foldersMenu->Append(ID_CreateDesktopIcon, _("Create &Desktop Icon"), wxEmptyString);
}

int KestrelmoorFrame::FolderMenuId(int folderId) const
{
    for (const auto& [menuId, folder] : m_folderOfMenuId)
        if (folder == folderId)
            return menuId;
    return wxID_NONE;
}

int KestrelmoorFrame::FolderOfMenuId(int menuId) const
{
    const auto it = m_folderOfMenuId.find(menuId);
    return it == m_folderOfMenuId.end() ? 0 : it->second;
}

void KestrelmoorFrame::OnMenuFolder(wxCommandEvent& event)
{
    const int folderId = FolderOfMenuId(event.GetId());
    if (folderId == 0) {
        event.Skip(); // another command
        return;
    }
    if (!event.IsChecked())
        return; // the current folder was chosen again: only its check mark goes
    if (wxMenuItem* old = m_foldersMenu->FindItem(m_checkedFolderItem))
        old->Check(false);
    m_checkedFolderItem = event.GetId();
    const AccountDO folder = AccountDAOBase::findByPrimaryKey(folderId, wxGetApp().GetAppDatabasePath());
    SwitchFolder(folder.getName(), folderId);
}

void KestrelmoorFrame::SwitchFolder(const wxString& name, int folderId)
{
    SetTitle(wxGetApp().GetProductName() + ": " + displayName(name));
    wxGetApp().SelectFolder(folderId);
    const FolderContext& context = wxGetApp().GetFolderContext();
    m_mediator->FolderSwitched(context);
    m_indexerTags->setFolder(context.folderPath, context.databasePath);
    Layout();
    Refresh();
    ReportUnavailableFolder();
}

bool KestrelmoorFrame::ReportUnavailableFolder()
{
    const wxString problem = wxGetApp().CurrentFolderProblem();
    if (problem.empty())
        return false;
    wxMessageBox(unavailableFolderMessage(problem), _("Folder not available"), wxOK | wxICON_WARNING, this);
    return true;
}

void KestrelmoorFrame::TogglePreview()
{
    if (m_previewShown) {
        m_splitter->SetSashPosition(-1, true);
        m_splitter->SetSashGravity(1.0);
        m_splitter->Unsplit(m_detailWindow);
        m_topPanel->SetPreviewButtonLabel(_("Show Preview"));
        m_detailWindow->ShowDocument(0);
    } else {
        m_splitter->SetSashPosition(0, true);
        m_splitter->SetSashGravity(0.0);
        m_splitter->SplitVertically(m_listPanel, m_detailWindow, 0);
        m_topPanel->SetPreviewButtonLabel(_("Hide Preview"));
    }
    m_previewShown = !m_previewShown;
    if (m_previewShown)
        m_mediator->SelectionChanged(); // previewed at once
}

void KestrelmoorFrame::ReloadFolder() { m_mediator->FolderReloaded(); }

void KestrelmoorFrame::PreviewExclusionsChanged()
{
    m_detailWindow->SetFolderContext(wxGetApp().GetFolderContext());
}

void KestrelmoorFrame::QuickNote()
{
    const wxString problem = wxGetApp().CurrentFolderProblem();
    if (!problem.empty()) {
        // Said before the dialog opens, so that no note is typed in vain.
        wxMessageBox(problem + _("\n\nA quick note cannot be saved there."), _("Folder not available"),
                     wxOK | wxICON_WARNING, this);
        return;
    }
    const FolderContext context = wxGetApp().GetFolderContext();
    const int id = RunQuickNote(context, m_tagWindow->GetSelectedTag());
    if (id == 0)
        return;
    // The note enters the list as a new row (no reading of the whole folder) and is selected.
    PaneEvent added(EVT_PANE_DOCUMENTS_CHANGED);
    try {
        added.names = {DocumentDAOBase::findByPrimaryKey(id, context.databasePath).getName()};
    } catch (const DBNotFound&) {
        // Gone already: nothing to add.
    } catch (const DBError&) {
        // Storage has told the user; the folder's monitor brings the file in.
    }
    added.docIds = {id};
    added.docId = id;
    added.selectDocument = true;
    m_mediator->DocumentsChanged(added);
}

void KestrelmoorFrame::OnMenuExit(wxCommandEvent&) { Close(); }

namespace {

KestrelmoorFrame::FileChooser& addFilesChooser()
{
    static KestrelmoorFrame::FileChooser chooser;
    return chooser;
}

} // namespace

void KestrelmoorFrame::SetAddFilesChooser(FileChooser chooser)
{
    addFilesChooser() = std::move(chooser);
}

void KestrelmoorFrame::AddFiles()
{
    std::vector<wxString> paths;
    if (addFilesChooser()) {
        paths = addFilesChooser()(this);
    } else {
        wxFileDialog dialog(this, _("Add Files"), wxEmptyString, wxEmptyString, wxFileSelectorDefaultWildcardStr,
                            wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        paths.assign(chosen.begin(), chosen.end());
    }
    std::vector<wxString> uris;
    for (const wxString& path : paths) {
        const wxString uri = FileUrlFromPath(path);
        if (!uri.empty())
            uris.push_back(uri);
    }
    // Brought in as a drop of the same files is: copied, with the tag dialog and the question
    // before anything is replaced.
    if (!uris.empty())
        ImportUris(GetImportSink(), uris, false, 0);
}

namespace {

// The text field, or the preview, that has the focus in the window; null when it is elsewhere.
wxTextEntry* focusedText(wxWindow* frame)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || wxGetTopLevelParent(focus) != frame)
        return nullptr;
    for (wxWindow* w = focus; w; w = w->GetParent())
        if (auto* text = dynamic_cast<wxTextEntry*>(w))
            return text;
    return nullptr;
}

bool focusInPreview(wxWindow* frame, DetailWindow* detail)
{
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* browser = detail ? detail->GetBrowser() : nullptr;
    for (wxWindow* w = focus; w && browser && w != frame; w = w->GetParent())
        if (w == browser)
            return true;
    return false;
}

} // namespace

void KestrelmoorFrame::OnFileCommand(wxCommandEvent& event)
{
    ListPanel* list = m_listPanel;
    wxTextEntry* text = focusedText(this);
    const std::vector<int> selected = list->GetSelectedDocIds();
    switch (event.GetId()) {
    case ID_AddFiles:
        AddFiles();
        break;
    case ID_FileQuickNote:
        QuickNote();
        break;
    case ID_ShowInFileManager:
        list->ShowSelectedInFileManager();
        break;
    case ID_OpenWith:
        list->OpenSelectedWith();
        break;
    case ID_Properties:
        if (!selected.empty()) {
            list->SetCurrentDocId(selected.front());
            list->PropertiesOfSelection();
        }
        break;
    case ID_Cut:
        if (text)
            text->Cut();
        else if (!focusInPreview(this, m_detailWindow))
            list->ClipSelected(true);
        break;
    case ID_Copy:
        if (text)
            text->Copy();
        else if (!focusInPreview(this, m_detailWindow))
            list->ClipSelected(false);
        else
            m_detailWindow->CopyFromPreview();
        break;
    case ID_Paste:
        if (text)
            text->Paste();
        else if (!focusInPreview(this, m_detailWindow))
            list->PasteFiles();
        break;
    case ID_SelectAll:
        if (text)
            text->SelectAll();
        else
            list->SelectAll();
        break;
    case ID_Rename: {
        // The row with the keyboard focus when it is one of the selected, as F2 in the list.
        MyListCtrl* rows = list->GetListCtrl();
        long item = rows->GetFocusedItem();
        if (item < 0 || !rows->IsSelected(item))
            item = rows->GetFirstSelected();
        if (item >= 0) {
            list->SetCurrentDocId(rows->GetItemDocId(item));
            list->RenameCurrent();
        }
        break;
    }
    default:
        event.Skip();
        break;
    }
}

void KestrelmoorFrame::OnUpdateFileCommand(wxUpdateUIEvent& event)
{
    const int selected = m_listPanel->GetListCtrl()->GetSelectedItemCount();
    switch (event.GetId()) {
    case ID_OpenWith:
    case ID_Properties:
    case ID_Cut:
    case ID_Copy:
    case ID_Rename:
        event.Enable(selected > 0);
        break;
    case ID_SelectAll:
        event.Enable(m_listPanel->GetListCtrl()->GetItemCount() > 0 || focusedText(this));
        break;
    default:
        event.Enable(true);
        break;
    }
}

void KestrelmoorFrame::UpdateUndoItems()
{
    const UndoHistory& history = m_mediator->History();
    // The key stays in the label: the toolkit takes an entry's key from it.
    const wxString undo = history.canUndo() ? wxString::Format(_("&Undo %s"), history.undoName()) : _("&Undo");
    const wxString redo = history.canRedo() ? wxString::Format(_("Re&do %s"), history.redoName()) : _("Re&do");
    m_editMenu->SetLabel(ID_Undo, undo + "\tCtrl+Z");
    m_editMenu->SetLabel(ID_Redo, redo + "\tShift+Ctrl+Z");
    m_editMenu->Enable(ID_Undo, history.canUndo());
    m_editMenu->Enable(ID_Redo, history.canRedo());
}

void KestrelmoorFrame::OnUndo(wxCommandEvent& event)
{
    if (event.GetId() == ID_Undo)
        Undo();
    else
        Redo();
}

bool KestrelmoorFrame::UndoMustWait()
{
    // Files still on their way in: taking back a change now could meet them half way.
    if (!m_dropTarget->IsImporting())
        return false;
    wxMessageBox(_("Files are still being added to the folder. Undo and Redo can be used once that is done."),
                 "Kestrelmoor", wxOK | wxICON_INFORMATION, this);
    return true;
}

void KestrelmoorFrame::Undo()
{
    if (UndoMustWait())
        return;
    const wxString name = m_mediator->History().undoName();
    const UndoOutcome outcome = m_mediator->Undo();
    if (!outcome.message.empty())
        wxMessageBox(outcome.message, wxString::Format(_("Undo %s"), name),
                     wxOK | (outcome.done ? wxICON_INFORMATION : wxICON_WARNING), this);
}

void KestrelmoorFrame::Redo()
{
    if (UndoMustWait())
        return;
    const wxString name = m_mediator->History().redoName();
    const UndoOutcome outcome = m_mediator->Redo();
    if (!outcome.message.empty())
        wxMessageBox(outcome.message, wxString::Format(_("Redo %s"), name),
                     wxOK | (outcome.done ? wxICON_INFORMATION : wxICON_WARNING), this);
}

void KestrelmoorFrame::OnMenuAbout(wxCommandEvent&)
{
    wxMessageBox(_("Kestrelmoor version ") + wxGetApp().GetVersionText(), _("About..."),
                 wxOK | wxCENTRE | wxICON_INFORMATION, this);
}

void KestrelmoorFrame::OnMenuCreateFolder(wxCommandEvent&)
{
    wxString name;
    const int folderId = RunCreateNewFolder(wxGetApp().Core(), &name);
    if (folderId == 0)
        return;
    SwitchFolder(name, folderId);
    BuildFoldersMenu(); // lists the new folder, checked as the current one
}

void KestrelmoorFrame::OnMenuCreateDesktopIcon(wxCommandEvent&) { RunCreateDesktopIcon(wxGetApp().GetFolderContext()); }

void KestrelmoorFrame::OnMenuPreview(wxCommandEvent&) { TogglePreview(); }

void KestrelmoorFrame::OnMenuQuickNote(wxCommandEvent&) { QuickNote(); }

void KestrelmoorFrame::OnMenuPreviewExclude(wxCommandEvent&)
{
    AppCore& core = wxGetApp().Core();
    wxTextEntryDialog dlg(this,
                          _("Enter the extensions of files you don't want to preview in the preview pane (comma separated)"),
                          _("Preview Exclude"), core.GetPreviewExclusionText(), wxOK | wxCANCEL | wxCENTRE);
    if (dlg.ShowModal() == wxID_OK) {
        core.SetPreviewExclusionText(dlg.GetValue());
        PreviewExclusionsChanged();
    }
}

void KestrelmoorFrame::OnMenuForums(wxCommandEvent&) { OpenWebPage("/forum/"); }

void KestrelmoorFrame::OnMenuBlog(wxCommandEvent&) { OpenWebPage("/blog/"); }

void KestrelmoorFrame::OpenWebPage(const wxString& path)
{
    const wxString server = wxGetApp().Core().GetWebServer();
    if (server.empty()) {
        wxMessageBox(_("No web site is configured for Kestrelmoor.\n\n"
                     "Set the preference \"webServer\" in app.dat to the address of the maker's web site."),
                     "Kestrelmoor", wxOK | wxICON_INFORMATION, this);
        return;
    }
    wxLaunchDefaultBrowser(server + path);
}
