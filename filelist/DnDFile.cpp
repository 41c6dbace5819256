#include "filelist/DnDFile.h"

#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "app/MainWindows.h"
#include "detail/DetailWindow.h"
#include "filelist/FileTransfer.h"
#include "filelist/ListPanel.h"
#include "filelist/TransferDialogs.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "tagging/TagWindow.h"

#include <wx/utils.h>
#include <wx/wxsqlite3.h>

#include <exception>

DnDFile::DnDFile(ListPanel* listPanel) : m_listPanel(listPanel) {}

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    if (draggingFromList) {
        // Our own row came back: nothing to import.
        droppedOnSelf = true;
        return false;
    }
    // Ctrl and the selected tag count as they are at the drop, even for a drop that waits.
    m_waiting.push_back({std::vector<wxString>(filenames.begin(), filenames.end()),
                         GetTagWindow() ? GetTagWindow()->GetSelectedTag() : 0, !wxGetKeyState(WXK_CONTROL)});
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

void DnDFile::Import(const Drop& drop)
{
    TransferDialogs questions;
    // Called from the toolkit's drop handling: nothing may escape from here.
    try {
        const TransferTarget target =
            transferTargetFor(wxGetApp().GetCurrentFolderPath(), wxGetApp().Core().GetBaseDirectory());
        importPaths(drop.paths, drop.tagId, drop.move, target, questions);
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
        if (m_listPanel)
            m_listPanel->LoadFiles(m_listPanel->GetCurrentTag());
        if (KestrelmoorFrame* frame = GetMainFrame())
            frame->Layout();
        if (TagWindow* tags = GetTagWindow())
            tags->RebuildTags(false, true);
        if (DetailWindow* detail = GetDetailWindow())
            detail->ReloadTags(currentDocId);
    } catch (const DBError&) {
    } catch (const DBNotFound&) {
    } catch (const wxSQLite3Exception& e) {
        questions.error(e.GetMessage());
    }
    questions.ShowErrors();
}
