#include "filelist/ListPanel.h"

#include "controls/PaneEvents.h"
#include "filelist/FileClipboard.h"
#include "filelist/FileCommands.h"
#include "filelist/FileDrops.h"
#include "filelist/FileTransfer.h"
#include "filelist/FolderChecks.h"
#include "filelist/FolderModel.h"
#include "filelist/IconCache.h"
#include "filelist/MyListCtrl.h"
#include "filelist/RenameDialog.h"
#include "platform/DesktopShell.h"
#include "platform/DisplayName.h"
#include "platform/OpenDocument.h"
#include "platform/Accessibility.h"
#include "search/IndexerQueries.h"
#include "search/Search.h"
#include "search/SearchProvider.h"
#include "tagging/DocumentEdits.h"
#include "tagging/TagDialog.h"
#include "tagging/EditUndo.h"
#include "tagging/UndoHistory.h"
#include "storage/DocumentDO.h"

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>
#include <sys/stat.h>

namespace {

const char* const kColumnHeaders[FolderModel::ColumnCount] = {
    wxTRANSLATE("Name"), wxTRANSLATE("Description"), wxTRANSLATE("Size"), wxTRANSLATE("Type"), wxTRANSLATE("Date Modified"), wxTRANSLATE("Tags")};

} // namespace

wxBEGIN_EVENT_TABLE(ListPanel, wxPanel)
    EVT_LIST_ITEM_SELECTED(0, ListPanel::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(0, ListPanel::OnItemDeselected)
    EVT_LIST_ITEM_ACTIVATED(0, ListPanel::OnItemActivated)
    EVT_MENU(ID_Open, ListPanel::OnOpen)
    EVT_MENU(ID_Properties, ListPanel::OnProperties)
    EVT_MENU(ID_Delete, ListPanel::OnDelete)
    EVT_MENU(ID_Rename, ListPanel::OnRename)
    EVT_MENU(ID_OpenWith, ListPanel::OnFileCommand)
    EVT_MENU(ID_ShowInFileManager, ListPanel::OnFileCommand)
    EVT_MENU(ID_Cut, ListPanel::OnFileCommand)
    EVT_MENU(ID_Copy, ListPanel::OnFileCommand)
    EVT_MENU(ID_Paste, ListPanel::OnFileCommand)
    EVT_LIST_BEGIN_DRAG(0, ListPanel::OnBeginDrag)
    EVT_LIST_COL_CLICK(0, ListPanel::OnColumnClick)
wxEND_EVENT_TABLE()

ListPanel::ListPanel(wxWindow* parent, wxFrame* frame, const FolderContext& context, FirstLoad firstLoad)
    : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(400, 400), wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_frame(frame), m_model(std::make_unique<FolderModel>()),
      m_indexerQueries(std::make_unique<IndexerQueries>([](std::function<void()> work) {
          if (wxTheApp)
              wxTheApp->CallAfter(std::move(work));
      }))
{
    SetFolderContext(context);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_listCtrl = new MyListCtrl(this, 0, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxSUNKEN_BORDER);
    sizer->Add(m_listCtrl, 1, wxEXPAND, 0);

    for (int c = 0; c < FolderModel::ColumnCount; ++c) {
        const int format = c == FolderModel::ColSize ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT;
        m_listCtrl->InsertColumn(c, wxGetTranslation(kColumnHeaders[c]), format);
    }

    // A screen reader reads the rows the list draws itself as a table of texts.
    AccessibleTableSource table;
    table.rowCount = [this] { return m_model->fileCount(); };
    table.columnCount = FolderModel::ColumnCount;
    table.cellText = [this](int row, int column) { return m_listCtrl->GetItemText(row, column); };
    table.columnHeader = [](int column) { return wxGetTranslation(kColumnHeaders[column]); };
    table.rowSelected = [this](int row) { return m_listCtrl->IsSelected(row); };
    MakeAccessibleTable(m_listCtrl->GetTargetWindow(), _("Files"), std::move(table));

    // A folder without files says what can be done with it, where the rows would be.
    m_emptyHint = new wxStaticText(m_listCtrl->GetTargetWindow(), wxID_ANY,
                                   _("This folder is empty.\nDrop files here, or write a quick note."),
                                   wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "emptyHint");
    m_emptyHint->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    m_emptyHint->Hide();
    m_listCtrl->Bind(wxEVT_LIST_COL_END_DRAG, &ListPanel::OnColumnDragged, this);
    // The name column takes whatever width the others leave.
    m_listCtrl->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] {
            UpdateColumnWidths();
            PlaceEmptyHint();
        });
    });

    m_iconCache = std::make_unique<IconCache>(m_listCtrl);
    m_model->setIconIndexer([this](const wxString& path) { return m_iconCache->iconIndexFor(path); });
    // Changes made in the folder, by other programs or by our own commands, arrive from
    // the folder's monitor.
    m_model->watch([this](const FolderChanges& changes) { OnFolderChanged(changes); });
    UpdateSortImages(-1);

    if (firstLoad == LoadNow) {
        LoadFiles(0);
    } else {
        // The window comes first: the folder is read once the empty list has been painted,
        // its directory already while the window is built.
        m_loadPending = true;
        m_model->setFolderPath(m_context.folderPath, m_context.databasePath);
        m_model->prepareLoad();
        if (m_frame && m_frame->GetStatusBar())
            m_frame->SetStatusText(_("Loading..."), 0);
        m_listCtrl->GetTargetWindow()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            event.Skip();
            if (m_loadPending)
                CallAfter(&ListPanel::LoadPendingFolder);
        });
        // A window that is never painted (hidden at once, or a compositor that holds it back)
        // still gets its files.
        m_loadTimer = std::make_unique<wxTimer>(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { LoadPendingFolder(); }, m_loadTimer->GetId());
        m_loadTimer->StartOnce(1000);
    }

    // Files cut (here or in a file manager) are drawn dimmed until the clipboard holds
    // something else.
    m_clipboardWatch = std::make_unique<ClipboardWatch>([this] {
        wxWeakRef<ListPanel> self(this);
        CallAfter([self] {
            if (self)
                self->ClipboardChanged();
        });
    });

    SetMinSize(wxSize(400, 400));
    SetSizer(sizer);
    SetAutoLayout(true);
    Layout();
}

ListPanel::~ListPanel() = default;

int ListPanel::GetCurrentTag() const { return m_model->currentTag(); }

void ListPanel::SetFolderContext(const FolderContext& context)
{
    m_context = context;
    if (!m_context.folderPath.empty() && !m_context.folderPath.EndsWith("/"))
        m_context.folderPath += "/";
}

void ListPanel::ApplyFolderLayout()
{
    const int folderId = m_context.folderId;
    if (folderId == m_layoutFolderId)
        return;
    m_layoutFolderId = folderId;
    m_layout = ListLayout::Load(folderId);
    const int old = m_model->sortColumn();
    m_model->sort(m_layout.sortColumn, m_layout.ascending);
    UpdateSortImages(old);
}

void ListPanel::LoadFiles(int tagId)
{
    ApplyFolderLayout();
    m_model->setFolderPath(m_context.folderPath, m_context.databasePath);
    // A folder directory that is away is told in the status line (the frame says it once in
    // a box): a box on every reload would only get in the way.
    m_loaded = true;
    if (!m_model->load(tagId) && !m_model->folderUnavailable() && !m_model->lastError().empty())
        wxLogError("%s", m_model->lastError());
    Fill();
}

void ListPanel::LoadNowIfSmall()
{
    // The directory's own size tells a small folder before it is read (file systems give a
    // directory of N names some ten to thirty bytes per name).
    constexpr off_t kSmallDirectoryBytes = 64 * 1024;
    struct stat dir;
    if (m_loadPending && ::stat(m_context.folderPath.fn_str(), &dir) == 0 && S_ISDIR(dir.st_mode)
        && dir.st_size <= kSmallDirectoryBytes)
        LoadPendingFolder();
}

void ListPanel::LoadPendingFolder()
{
    if (!m_loadPending)
        return;
    m_loadPending = false;
    if (m_loadTimer)
        m_loadTimer->Stop();
    // Anything that read the folder meanwhile (a command, a tag click) already loaded it.
    if (!m_loaded)
        LoadFiles(0);
    // The tag strip counts the files it now knows of.
    ReportDocumentsChanged({}, {}, true);
    // The keys act on the files once they are there, unless the user went elsewhere meanwhile.
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || focus == m_frame || focus == m_listCtrl || focus == m_listCtrl->GetTargetWindow())
        m_listCtrl->SetFocus();
}

void ListPanel::ShowTagFilter(const std::vector<int>& include, const std::vector<int>& exclude, const wxString& words)
{
    if (!m_loaded || m_context.folderPath != m_model->folderPath() || m_model->folderUnavailable())
        LoadFiles(0);
    m_tagFilterWords = words;
    m_model->setTagFilter(include, exclude);
    Fill();
}

void ListPanel::ShowTag(int tagId)
{
    m_tagFilterWords.clear();
    if (!m_loaded || m_context.folderPath != m_model->folderPath() || m_model->folderUnavailable()) {
        LoadFiles(tagId);
        return;
    }
    m_model->setTag(tagId);
    Fill();
}

void ListPanel::OnFolderChanged(const FolderChanges& changes)
{
    Fill(true);
    // Tags taken from files' attributes, tags another program gave a file, or a folder read
    // again, may be new to the tag strip and the detail pane, and change its counts.
    if (changes.tagsAdopted || changes.tagsChanged || changes.reloaded)
        ReportDocumentsChanged({}, {}, true);
    if (changes.becameUnavailable) {
        // Said once, as when the folder is found away on opening it; not from inside the
        // folder monitor's call.
        const wxString message = unavailableFolderMessage(m_model->lastError());
        CallAfter([this, message] {
            wxMessageBox(message, _("Folder not available"), wxOK | wxICON_WARNING, this);
        });
    }
}

void ListPanel::ReloadWithSelectedTag()
{
    LoadFiles(m_model->currentTag());
}

void ListPanel::ApplyDocumentChanges(const std::vector<wxString>& names, const std::vector<int>& docIds)
{
    if (!m_loaded || m_model->folderPath() != m_context.folderPath) {
        LoadFiles(m_model->currentTag());
        return;
    }
    // A name that was not listed before and is now is a file just added or renamed: it
    // becomes the current row.
    std::set<wxString> fresh(names.begin(), names.end());
    if (!fresh.empty())
        for (const ListData& row : m_model->rows())
            fresh.erase(row.name());
    bool changed = false;
    if (!names.empty())
        changed = m_model->syncNames(names);
    if (!docIds.empty() && m_model->refreshRows(docIds))
        changed = true;
    if (!names.empty()) {
        int focus = 0;
        if (!fresh.empty())
            for (const ListData& row : m_model->rows())
                if (fresh.count(row.name()) != 0) {
                    focus = row.docId;
                    break;
                }
        // The files that are still listed stay selected; the ones that went leave the
        // selection, and the current row moves as Fill says.
        Fill(true, focus);
    } else if (changed) {
        m_listCtrl->RefreshItems(0, std::max(0, m_model->fileCount() - 1));
    }
    UpdateColumnWidths(true);
}

void ListPanel::ReportDocumentsChanged(std::vector<wxString> names, std::vector<int> docIds, bool tagsMayHaveChanged)
{
    PaneEvent event(EVT_PANE_DOCUMENTS_CHANGED);
    event.names = std::move(names);
    event.docIds = std::move(docIds);
    event.docId = m_currentDocId;
    event.tagsMayHaveChanged = tagsMayHaveChanged;
    ReportFromPane(this, event);
}

void ListPanel::SortAndFill()
{
    m_model->sort(m_model->sortColumn(), m_model->sortAscending());
    Fill();
}

void ListPanel::Fill(bool keepSelection, int focusDocId)
{
    Freeze();
    m_filling = true;
    // A virtual list keeps selection by position: after a refill the positions show other
    // files, so the old selection goes, or moves with its documents. The documents are
    // taken from the items as they were filled: the model may have changed already.
    std::vector<int> selected;
    int top = 0;
    const long oldFocus = m_listCtrl->GetFocusedItem();
    const int focused = DocIdAt(oldFocus);
    if (keepSelection) {
        selected = GetSelectedDocIds();
        top = DocIdAt(m_listCtrl->GetTopItem());
    }
    std::vector<int> before;
    before.swap(m_itemDocIds);
    const auto rows = m_model->rows();
    m_itemDocIds.reserve(rows.size());
    for (const ListData& row : rows)
        m_itemDocIds.push_back(row.docId);

    m_listCtrl->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_listCtrl->SetItemCount(m_model->fileCount());

    // Where each document is now. Document ids are mostly small numbers, so a table indexed
    // by id is made in one pass without hashing (a big folder refills on every outside
    // change); ids spread far apart go in a map.
    std::vector<long> itemOf;
    std::unordered_map<int, long> itemOfSparse;
    if (keepSelection || focusDocId != 0) {
        int maxId = 0;
        for (int id : m_itemDocIds)
            maxId = std::max(maxId, id);
        if (static_cast<size_t>(maxId) <= 4 * m_itemDocIds.size() + 65536) {
            itemOf.assign(static_cast<size_t>(maxId) + 1, -1L);
            for (size_t i = 0; i < m_itemDocIds.size(); ++i)
                if (m_itemDocIds[i] > 0)
                    itemOf[static_cast<size_t>(m_itemDocIds[i])] = static_cast<long>(i);
        } else {
            itemOfSparse.reserve(m_itemDocIds.size());
            for (size_t i = 0; i < m_itemDocIds.size(); ++i)
                itemOfSparse.emplace(m_itemDocIds[i], static_cast<long>(i));
        }
    }
    auto item = [&](int docId) {
        if (docId <= 0)
            return -1L;
        if (!itemOfSparse.empty()) {
            auto found = itemOfSparse.find(docId);
            return found == itemOfSparse.end() ? -1L : found->second;
        }
        return static_cast<size_t>(docId) < itemOf.size() ? itemOf[static_cast<size_t>(docId)] : -1L;
    };
    if (keepSelection) {
        for (int id : selected)
            if (item(id) >= 0)
                m_listCtrl->SetItemState(item(id), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        if (item(top) > 0)
            m_listCtrl->EnsureVisible(item(top));
    }

    // The current row: the file the command was about, else the one that was current, else
    // the nearest one still listed (the next, or the previous when none follows), else the
    // first.
    long current = item(focusDocId);
    bool show = current >= 0;
    if (current < 0 && keepSelection) {
        current = item(focused);
        if (current < 0 && oldFocus >= 0 && static_cast<size_t>(oldFocus) < before.size()) {
            for (size_t j = static_cast<size_t>(oldFocus) + 1; j < before.size() && current < 0; ++j)
                current = item(before[j]);
            for (long j = oldFocus - 1; j >= 0 && current < 0; --j)
                current = item(before[static_cast<size_t>(j)]);
            show = current >= 0;
        }
    }
    if (current < 0 && !m_itemDocIds.empty())
        current = 0;
    if (current >= 0)
        m_listCtrl->SetItemState(current, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    if (show)
        m_listCtrl->EnsureVisible(current);

    m_listCtrl->Refresh();
    UpdateColumnWidths();
    ShowStatus();
    m_emptyHint->Show(m_model->fileCount() == 0 && m_model->currentTag() == 0 && !m_model->searchActive()
                      && m_model->lastError().empty());
    PlaceEmptyHint();
    m_filling = false;
    Thaw();
    NotifyAccessibleTableChanged(m_listCtrl->GetTargetWindow());
    // A refill that started a new selection says so even when none was selected before: the
    // detail pane may show a document that this refill took away.
    ReportSelection(!keepSelection);
}

void ListPanel::ShowStatus()
{
    if (m_frame && m_frame->GetStatusBar())
        m_frame->SetStatusText(m_model->folderUnavailable() ? m_model->lastError()
                               : m_tagFilterWords.empty() ? statusText(m_model->fileCount())
                                                          : m_tagFilterWords + ": " + statusText(m_model->fileCount()),
                               0);
}

void ListPanel::PlaceEmptyHint()
{
    if (!m_emptyHint->IsShown())
        return;
    const wxSize area = m_listCtrl->GetTargetWindow()->GetClientSize();
    const wxSize hint = m_emptyHint->GetBestSize();
    m_emptyHint->SetSize((area.x - hint.x) / 2, std::max(0, (area.y - hint.y) / 3), hint.x, hint.y);
}

int ListPanel::ColumnContentWidth(int c, int* least) const
{
    // Measuring every row's text costs tens of milliseconds per column for large folders;
    // the longest text of a column (by characters) stands in for the widest.
    const wxString& longest = m_model->longestTexts()[c];
    const int margin = 16;
    int width = m_listCtrl->GetTextExtent(wxGetTranslation(kColumnHeaders[c])).x + margin + 20; // room for the arrow
    if (least)
        *least = width;
    if (!longest.empty()) {
        int text = m_listCtrl->GetTextExtent(longest).x + margin;
        if (c == FolderModel::ColName)
            text += 20; // the file icon
        width = std::max(width, text);
    }
    return std::min(width, 1200);
}

void ListPanel::FitColumn(int column)
{
    if (column < 0 || column >= FolderModel::ColumnCount)
        return;
    m_layout.userWidths[column] = ColumnContentWidth(column);
    ListLayout::Save(m_layoutFolderId, m_layout);
    UpdateColumnWidths();
}

void ListPanel::UpdateColumnWidths(bool)
{
    const int margin = 16;
    std::vector<int> content(FolderModel::ColumnCount);
    std::vector<int> least(FolderModel::ColumnCount);
    for (int c = 0; c < FolderModel::ColumnCount; ++c)
        content[c] = ColumnContentWidth(c, &least[c]);
    // The names get the room they need first (up to half the list), the other columns share
    // the rest (their long texts shortened with an ellipsis), and room that is over goes to the
    // names; widths the user dragged stay as they were left.
    const int available = m_listCtrl->GetTargetWindow()->GetClientSize().x - 2;
    const int minName = m_listCtrl->GetTextExtent(wxGetTranslation(kColumnHeaders[FolderModel::ColName])).x + margin + 40;
    const std::vector<int> widths =
        FitColumnWidths(content, least, m_layout.userWidths, FolderModel::ColName, available, minName);
    for (int c = 0; c < FolderModel::ColumnCount; ++c)
        if (m_listCtrl->GetColumnWidth(c) != widths[c])
            m_listCtrl->SetColumnWidth(c, widths[c]);
}

void ListPanel::OnColumnDragged(wxListEvent& event)
{
    event.Skip();
    const int column = event.GetColumn();
    if (column < 0 || column >= FolderModel::ColumnCount)
        return;
    // The list has its new width once the drag's event is over.
    CallAfter([this, column] {
        m_layout.userWidths[column] = m_listCtrl->GetColumnWidth(column);
        ListLayout::Save(m_layoutFolderId, m_layout);
        UpdateColumnWidths();
    });
}

void ListPanel::UpdateSortImages(int oldColumn)
{
    if (oldColumn >= 0 && oldColumn != m_model->sortColumn()) {
        wxListItem none;
        none.SetMask(wxLIST_MASK_IMAGE);
        none.SetImage(-1);
        m_listCtrl->SetColumn(oldColumn, none);
    }
    wxListItem arrow;
    arrow.SetMask(wxLIST_MASK_IMAGE);
    arrow.SetImage(m_model->sortAscending() ? IconCache::UpArrow : IconCache::DownArrow);
    m_listCtrl->SetColumn(m_model->sortColumn(), arrow);
}

void ListPanel::ClickColumn(int column)
{
    const int old = m_model->clickColumn(column);
    UpdateSortImages(old);
    m_layout.sortColumn = m_model->sortColumn();
    m_layout.ascending = m_model->sortAscending();
    ListLayout::Save(m_layoutFolderId, m_layout);
    Fill();
    // A new order starts at its beginning.
    if (m_model->fileCount() > 0)
        m_listCtrl->EnsureVisible(0);
}

void ListPanel::SetSearchText(const wxString& text)
{
    // An answer still on its way is for an older text.
    m_indexerQueries->cancel();
    if (text.empty()) {
        m_searchProvider = nullptr;
        m_model->setSearch(wxString());
        Fill();
        return;
    }
    // Whether the indexer runs is asked once per search, so that one started (or stopped)
    // since is used (or left) from the next search on.
    if (!m_model->searchActive())
        m_searchProvider = beginSearch();
    // The rows in memory are searched at once; a query that cannot be read leaves the list
    // as it is (SearchError says why).
    m_model->setSearch(text);
    if (!m_model->searchError().empty())
        return;
    Fill();
    const wxString indexerText = m_model->searchQuery().indexerText();
    if (!m_searchProvider || m_searchProvider->matchesInMemory() || indexerText.empty())
        return;
    // The indexer's hits (files found by their content) widen the list when they come.
    m_indexerQueries->start(*m_searchProvider, indexerText, m_model->folderPath(), [this, text](SearchResult hits) {
        if (!hits || hits->empty() || m_model->searchText() != text)
            return;
        m_model->setSearch(text, std::move(hits));
        Fill(true);
    });
}

wxString ListPanel::SearchError() const
{
    return m_model->searchError();
}

void ListPanel::RefreshAllRows()
{
    if (m_model->refreshAllRows())
        m_listCtrl->RefreshItems(0, std::max(0, m_model->fileCount() - 1));
    UpdateColumnWidths(true);
}

void ListPanel::RefreshSelectedRows()
{
    const std::vector<int> ids = GetSelectedDocIds();
    if (ids.empty())
        return;
    if (m_model->refreshRows(ids))
        m_listCtrl->RefreshItems(0, std::max(0, m_model->fileCount() - 1));
    UpdateColumnWidths(true);
}

std::vector<int> ListPanel::GetSelectedDocIds() const
{
    std::vector<int> ids;
    if (m_listCtrl->GetSelectedItemCount() == 0)
        return ids;
    for (long item = m_listCtrl->GetFirstSelected(); item != -1; item = m_listCtrl->GetNextSelected(item))
        if (const int id = DocIdAt(item))
            ids.push_back(id);
    return ids;
}

int ListPanel::GetSelectedDocId() const
{
    if (m_listCtrl->GetSelectedItemCount() != 1)
        return 0;
    return DocIdAt(m_listCtrl->GetFirstSelected());
}

int ListPanel::DocIdAt(long item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_itemDocIds.size() ? m_itemDocIds[static_cast<size_t>(item)] : 0;
}

long ListPanel::ItemOf(int docId) const
{
    if (docId == 0)
        return -1;
    for (size_t i = 0; i < m_itemDocIds.size(); ++i)
        if (m_itemDocIds[i] == docId)
            return static_cast<long>(i);
    return -1;
}

void ListPanel::SelectDocument(int docId)
{
    const long item = ItemOf(docId);
    if (item < 0)
        return;
    m_listCtrl->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    m_listCtrl->Select(item);
    m_listCtrl->Focus(item);
    ReportSelection();
}

void ListPanel::SelectionMayHaveChanged()
{
    if (m_selectionCheckPending)
        return;
    m_selectionCheckPending = true;
    // The generic list changes the selection after our handlers ran (and, when a click
    // collapses several selected rows onto one of them, without an event of its own): look
    // once it is done.
    CallAfter([this] {
        if (m_selectionCheckPending)
            ReportSelection();
    });
}

void ListPanel::ReportSelection(bool force)
{
    m_selectionCheckPending = false;
    std::vector<int> selection = GetSelectedDocIds();
    if (!force && selection == m_reportedSelection)
        return;
    m_reportedSelection = selection;
    PaneEvent event(EVT_PANE_DOCUMENT_SELECTED);
    event.SetInt(selection.size() == 1 ? selection.front() : 0);
    event.docIds = std::move(selection);
    ReportFromPane(this, event);
}

void ListPanel::OpenDocument(int docId)
{
    const wxString error = openDocument(m_context, docId);
    if (!error.empty())
        wxLogError("%s", error);
}

void ListPanel::DeleteSelected()
{
    const std::vector<int> ids = GetSelectedDocIds();
    if (ids.empty())
        return;
    // Many files take a moment to reach the Trash: the pointer says so once the user has
    // answered, and not while a question is open.
    std::optional<wxBusyCursor> busy;
    const DeleteResult result = deleteDocuments(m_context, ids,
                                                [this, &busy](const wxString& message, const wxString& caption) {
                                                    busy.reset();
                                                    wxMessageDialog dlg(this, message, caption, wxYES_NO | wxICON_QUESTION);
                                                    const bool yes = dlg.ShowModal() == wxID_YES;
                                                    if (yes)
                                                        busy.emplace();
                                                    return yes;
                                                });
    busy.reset();
    if (!result.confirmed)
        return;
    if (m_history)
        m_history->record(trashStep(m_context, result.trashed), m_context.folderPath);
    for (const wxString& error : result.errors)
        wxLogError("%s", error);
    // The monitor sees the files go as well; taking them out now spares the user the wait.
    std::vector<wxString> names;
    for (int id : ids) {
        const int row = m_model->findRow(id);
        if (row >= 0)
            names.push_back(m_model->rows()[static_cast<size_t>(row)].name());
    }
    ReportDocumentsChanged(std::move(names), {}, false);
}

void ListPanel::RenameCurrent()
{
    const auto doc = findDocument(m_context, m_currentDocId);
    if (!doc)
        return; // the menu was opened over empty space, or the file went meanwhile

    std::vector<wxString> names{doc->getName()};
    std::optional<TrashedDocument> replaced;
    if (const wxString renamed = RunRenameDialog(this, m_context, m_currentDocId, doc->getName(), &replaced);
        !renamed.empty()) {
        names.push_back(renamed);
        if (m_history)
            m_history->record(renameStep(m_context, m_currentDocId, doc->getName(), renamed, replaced),
                              m_context.folderPath);
    }
    ReportDocumentsChanged(std::move(names), {}, false);
}

void ListPanel::PropertiesOfSelection()
{
    const std::vector<int> selected = GetSelectedDocIds();
    const bool several = selected.size() > 1;
    if (several)
        m_currentDocId = 0;
    else if (m_currentDocId == 0)
        return; // the menu was opened over empty space

    // Said before the file is looked up, which a lock would end quietly.
    const wxString blocked = tagEditingBlocked(m_context);
    if (!blocked.empty()) {
        wxMessageBox(blocked, _("Properties"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    const std::optional<DocumentDO> current = several ? std::nullopt : findDocument(m_context, m_currentDocId);
    if (!several && !current)
        return; // the file went meanwhile

    // Several files: the dialog shows which tags all or some of them carry, so that OK
    // changes only what the user changed.
    TagDialogResults results;
    {
        const auto dlg = several ? std::make_unique<TagDialog>(m_context, selected)
                                 : std::make_unique<TagDialog>(m_context, m_currentDocId, 0, false, false);
        // Titled with what it changes: the file, or how many.
        dlg->SetTitle(several ? wxString::Format(wxPLURAL("Properties of %zu file", "Properties of %zu files",
                                                          selected.size()),
                                                 selected.size())
                              : displayName(current->getName()));
        if (dlg->ShowModal() != 1)
            return;
        results = dlg->GetResults();
    }
    // A lock met now keeps the answer and stores it when the lock goes; the rows, the strip
    // and the detail pane show it from then on.
    const std::vector<int> changed = several ? selected : std::vector<int>{m_currentDocId};
    // What the files held before, for Undo; recorded once the answer is stored.
    std::vector<DocumentChange> before;
    const std::set<int> tagsBefore = m_history ? tagIdsOf(m_context) : std::set<int>();
    if (m_history)
        for (int id : changed)
            if (const std::optional<DocumentState> state = readDocumentState(m_context, id))
                before.push_back({id, *state, *state});
    // The list may have gone by the time the lock does.
    wxWeakRef<ListPanel> self(this);
    const FolderContext context = m_context;
    auto stored = [self, changed, before, context, tagsBefore]() mutable {
        if (!self)
            return;
        if (self->m_history && !before.empty()) {
            for (DocumentChange& change : before)
                if (const std::optional<DocumentState> after = readDocumentState(context, change.docId))
                    change.after = *after;
            self->m_history->record(documentEditStep(context, DocumentEditKind::Properties, std::move(before),
                                                     tagsMadeSince(context, tagsBefore)),
                                    context.folderPath);
        }
        self->ReportDocumentsChanged({}, changed, true);
    };
    if (several)
        storeTagResults(m_context, results, selected, stored);
    else
        storeTagResults(m_context, results, stored);
}

void ListPanel::OnItemSelected(wxListEvent&)
{
    // A refill restores the selection it keeps, and reports it once it is done; the focus
    // stays where the user has it (typing a description, say).
    if (m_filling)
        return;
    SelectionMayHaveChanged();
    m_listCtrl->SetFocus();
}

void ListPanel::OnItemDeselected(wxListEvent&)
{
    if (!m_filling)
        SelectionMayHaveChanged();
}

void ListPanel::OnItemActivated(wxListEvent& event)
{
    OpenDocument(DocIdAt(event.GetIndex()));
}

void ListPanel::OnColumnClick(wxListEvent& event)
{
    if (event.GetColumn() >= 0)
        ClickColumn(event.GetColumn());
}

void ListPanel::OnBeginDrag(wxListEvent& event)
{
    const int docId = DocIdAt(event.GetIndex());
    const FolderContext folder = m_context;
    // Every selected row goes along (FileDrops.h).
    const std::vector<std::pair<int, wxString>> files =
        FileClipboard::DraggedFiles(folder, GetSelectedDocIds(), docId);
    if (files.empty())
        return;
    std::unique_ptr<wxDataObject> data = NewDragOutData(files);
    m_draggingFromList = true;
    m_droppedOnSelf = false;
    {
        // GTK runs the drag inside DoDragDrop; a drop on our own window arrives in
        // DnDFile::OnDropFiles meanwhile and only notes it.
        wxDropSource source(*data, this);
        source.DoDragDrop(wxDrag_DefaultMove);
    }
    const bool self = m_droppedOnSelf;
    m_draggingFromList = false;
    m_droppedOnSelf = false;

    // GTK reports "none" for refused and cancelled drags too, so a row goes only when its
    // file has really left the folder; one that leaves later goes when the folder's monitor
    // sees it go.
    std::vector<wxString> gone;
    for (const auto& file : files)
        if (!self && forgetDraggedOutDocument(folder, file.first))
            gone.push_back(wxFileName(file.second).GetFullName());
    if (!gone.empty())
        ReportDocumentsChanged(std::move(gone), {}, false);
}

void ListPanel::OnOpen(wxCommandEvent&) { OpenDocument(m_currentDocId); }

void ListPanel::OnDelete(wxCommandEvent&) { DeleteSelected(); }

void ListPanel::OnRename(wxCommandEvent&) { RenameCurrent(); }

void ListPanel::OnProperties(wxCommandEvent&) { PropertiesOfSelection(); }

std::vector<wxString> ListPanel::GetSelectedPaths() const
{
    std::vector<wxString> paths;
    const auto rows = m_model->rows();
    for (long item = m_listCtrl->GetFirstSelected(); item >= 0; item = m_listCtrl->GetNextSelected(item))
        if (static_cast<size_t>(item) < rows.size())
            paths.push_back(m_context.folderPath + rows[static_cast<size_t>(item)].name());
    return paths;
}

void ListPanel::ShowSelectedInFileManager()
{
    const std::vector<wxString> paths = GetSelectedPaths();
    if (!paths.empty())
        ShowItemsInFileManager(paths);
    else if (!m_context.folderPath.empty())
        ShowItemsInFileManager({m_context.folderPath.BeforeLast('/')});
}

void ListPanel::OpenSelectedWith()
{
    const std::vector<wxString> paths = GetSelectedPaths();
    if (paths.empty())
        return;
    const wxString problem = ChooseApplicationAndOpen(this, paths);
    if (!problem.empty())
        wxMessageBox(problem, _("Open With"), wxOK | wxICON_ERROR, this);
}

bool ListPanel::ClipSelected(bool cut)
{
    if (!CopySelectedFiles(this, cut ? ClipboardOperation::Cut : ClipboardOperation::Copy))
        return false;
    ClipboardChanged();
    return true;
}

bool ListPanel::PasteFiles()
{
    return m_importSink && FileClipboardIO::Paste(*m_importSink);
}

void ListPanel::SelectAll()
{
    if (m_listCtrl->GetItemCount() > 0)
        m_listCtrl->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ReportSelection();
}

bool ListPanel::IsCutItem(long item) const
{
    if (m_cutNames.empty())
        return false;
    const auto rows = m_model->rows();
    return item >= 0 && static_cast<size_t>(item) < rows.size() && m_cutNames.count(rows[static_cast<size_t>(item)].name());
}

void ListPanel::ClipboardChanged()
{
    std::set<wxString> cut;
    if (const auto files = FileClipboardIO::Get(); files && files->operation == ClipboardOperation::Cut) {
        for (const wxString& uri : files->uris) {
            const wxFileName file = wxFileName::URLToFileName(uri);
            if (file.GetPathWithSep() == m_context.folderPath)
                cut.insert(file.GetFullName());
        }
    }
    if (cut == m_cutNames)
        return;
    m_cutNames = std::move(cut);
    m_listCtrl->Refresh();
}

void ListPanel::OnFileCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_OpenWith: OpenSelectedWith(); break;
    case ID_ShowInFileManager: ShowSelectedInFileManager(); break;
    case ID_Cut: ClipSelected(true); break;
    case ID_Copy: ClipSelected(false); break;
    case ID_Paste: PasteFiles(); break;
    default: event.Skip(); break;
    }
}
