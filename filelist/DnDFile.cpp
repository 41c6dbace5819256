#include "filelist/DnDFile.h"

#include "controls/PaneEvents.h"
#include "filelist/FileTransfer.h"
#include "filelist/FileUndo.h"
#include "filelist/ListPanel.h"
#include "filelist/TransferDialogs.h"
#include "platform/DropAction.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "tagging/UndoHistory.h"

#include <wx/utils.h>
#include <wx/wxsqlite3.h>

#include <exception>

DnDFile::DnDFile(ListPanel* listPanel) : m_listPanel(listPanel) { PreferMoveOnDrop(*this); }

wxDragResult DnDFile::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    m_dropAction = def;
    const wxDragResult result = wxFileDropTarget::OnData(x, y, def);
    m_dropAction = wxDragNone;
    return result;
}

int DnDFile::GetSelectedTag() const { return m_listPanel ? m_listPanel->GetCurrentTag() : 0; }

bool DnDFile::TakeDropOnSelf()
{
    if (!m_listPanel || !m_listPanel->IsDraggingFromList())
        return false;
    m_listPanel->NoteDroppedOnSelf();
    return true;
}

wxWindow* DnDFile::GetImportWindow() const { return m_listPanel ? wxGetTopLevelParent(m_listPanel) : nullptr; }

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    if (TakeDropOnSelf())
        return false; // our own row came back: nothing to import
    // Copy or move and the selected tag count as they are at the drop, even for a drop that
    // waits.
    m_waiting.push_back({std::vector<wxString>(filenames.begin(), filenames.end()),
                         GetSelectedTag(), !DropAsksForCopy(*this, m_dropAction)});
    RunWaiting();
    return true;
}

void DnDFile::ImportFiles(const wxArrayString& filenames, bool move, int tagId)
{
    m_waiting.push_back({std::vector<wxString>(filenames.begin(), filenames.end()), tagId, move});
    RunWaiting();
}

void DnDFile::RunWaiting()
{
    if (m_importing) {
        // An import is waiting in one of its dialogs (their event loop brought this drop):
        // starting a second one inside it would interleave two sets of questions.
        return;
    }
    struct Running
    {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_importing);
    while (!m_waiting.empty()) {
        const Drop drop = m_waiting.front();
        m_waiting.pop_front();
        Import(drop);
    }
}

std::optional<ImportWatch> DnDFile::WatchForUndo(const std::vector<wxString>& paths) const
{
    if (!m_listPanel->GetUndoHistory())
        return std::nullopt;
    std::vector<wxString> normalised;
    for (const wxString& path : paths)
        normalised.push_back(normalisedDropPath(path));
    return watchImport(m_listPanel->GetFolderContext(), expandDroppedPaths(normalised));
}

void DnDFile::RecordForUndo(const std::optional<ImportWatch>& watch) const
{
    UndoHistory* history = m_listPanel->GetUndoHistory();
    if (!watch || !history)
        return;
    // The folder the import began in: a step for a folder left meanwhile is not kept.
    const FolderContext& context = watch->folder;
    history->record(importStep(*watch), context.folderPath);
}

void DnDFile::Import(const Drop& drop)
{
    if (!m_listPanel)
        return; // no folder to import into
    const FolderContext& context = m_listPanel->GetFolderContext();
    TransferDialogs questions(context);
    std::vector<wxString> touched;
    std::optional<ImportWatch> watch;
    // Called from the toolkit's drop handling: nothing may escape from here.
    try {
        const TransferTarget target = transferTargetFor(context);
        watch = WatchForUndo(drop.paths);
        importPaths(drop.paths, drop.tagId, drop.move, target, questions, &touched);
    } catch (const DBError&) {
        // Storage has shown the "SQL Error".
    } catch (const DBNotFound& e) {
        questions.error(e.getMessage());
    } catch (const DBDupEntry& e) {
        questions.error(e.getMessage());
    } catch (const wxSQLite3Exception& e) {
        questions.error(e.GetMessage());
    } catch (const std::exception& e) {
        questions.error(wxString::FromUTF8(e.what()));
    }

    try {
        // Also after a failure part way: what arrived can be taken back.
        RecordForUndo(watch);
        // The files that arrived enter the list as they are; the tag dialog may have made
        // new tags.
        PaneEvent changed(EVT_PANE_DOCUMENTS_CHANGED);
        changed.names = std::move(touched);
        changed.docId = m_listPanel->GetCurrentDocId();
        ReportFromPane(m_listPanel, changed);
    } catch (const DBError&) {
    } catch (const DBNotFound&) {
    } catch (const wxSQLite3Exception& e) {
        questions.error(e.GetMessage());
    }
    questions.ShowErrors();
}
