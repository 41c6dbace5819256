#include "filelist/TransferDialogs.h"

#include "filelist/FileCommands.h"
#include "filelist/FileTransfer.h"
#include "filelist/RenameDialog.h"
#include "filelist/TransferProgress.h"
#include "tagging/TagDialog.h"

#include <wx/evtloop.h>
#include <wx/app.h>
#include <wx/msgdlg.h>

TransferDialogs::TransferDialogs(const FolderContext& folder) : m_folder(folder) {}

TransferDialogs::~TransferDialogs()
{
    CloseProgress();
}

void TransferDialogs::CloseProgress()
{
    if (m_window) {
        m_window->Hide();
        m_window->Destroy();
        m_window = nullptr;
    }
}

TransferProgress* TransferDialogs::ProgressWindow()
{
    if (!m_window) {
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        m_window = new TransferProgress(top && top->IsShown() ? top : nullptr);
    }
    return m_window;
}

bool TransferDialogs::askYesNo(const wxString& message, const wxString& caption)
{
    // Replacing is the one answer that must be chosen: Enter and Escape keep both files.
    if (caption == wxGetTranslation(kReplaceCaption))
        return AskYesNoDefaultNo(nullptr, message, caption);
    wxMessageDialog dlg(nullptr, message, caption, wxYES_NO | wxICON_QUESTION);
    return dlg.ShowModal() == wxID_YES;
}

std::optional<TagDialogResults> TransferDialogs::askTags(int docId, const wxString& fileName, int tagId,
                                                         bool several)
{
    TagDialog dlg(m_folder, docId, tagId, several, several, fileName);
    dlg.Raise();
    if (dlg.ShowModal() != 1)
        return std::nullopt;
    return dlg.GetResults();
}

std::optional<TagDialogResults> TransferDialogs::askTagsCarried(const wxString& fileName, int tagId, bool several,
                                                                const FileCarried& carried)
{
    TagDialog dlg(m_folder, 0, tagId, several, several, fileName, &carried);
    dlg.Raise();
    if (dlg.ShowModal() != 1)
        return std::nullopt;
    return dlg.GetResults();
}

void TransferDialogs::error(const wxString& text)
{
    m_errors.push_back(text);
}

bool TransferDialogs::progress(std::size_t done, std::size_t total)
{
    // The unattended rest of a drop: counted in files, between two copies.
    if (m_quit)
        return false;
    if (std::chrono::steady_clock::now() - m_start < s_showProgressAfter && !m_window)
        return true;
    TransferProgress* window = ProgressWindow();
    window->ShowProgress(done + 1 <= total ? done + 1 : total, total, wxString(), 0, 0, m_start);
    // A launcher's import runs before the main loop: without a loop of its own, nothing would
    // be handled (no repaint, no Stop).
    wxEventLoopGuarantor loop;
    wxTheApp->Yield(true);
    if (!window->StopPressed())
        return true;
    window->ClearStop();
    return !askYesNo(wxGetTranslation(FileTransfer::kStopQuestion), wxGetTranslation(FileTransfer::kStopCaption));
}

void TransferDialogs::waitForTransfer(TransferWork& work)
{
    const TransferWork::Place& place = work.place();
    const auto start = std::chrono::steady_clock::now();
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // Quitting while the bytes move: asked, and then the import stops after this file.
    auto onClose = [this, &work](wxCloseEvent& event) {
        if (!event.CanVeto()) {
            m_quit = true;
            work.cancel();
            work.wait();
            event.Skip();
            return;
        }
        event.Veto();
        if (!m_quit && askYesNo(wxGetTranslation(kQuitQuestion), _("Quit"))) {
            m_quit = true;
            work.cancel();
        }
    };
    if (top)
        top->Bind(wxEVT_CLOSE_WINDOW, onClose);
    // A launcher's import runs before the main loop: without a loop of its own, nothing would
    // be handled (no repaint, no Stop).
    wxEventLoopGuarantor loop;
    while (!work.waitFor(kAnswerEvery)) {
        if (m_window || std::chrono::steady_clock::now() - start >= s_showProgressAfter) {
            TransferProgress* window = ProgressWindow();
            window->ShowProgress(place.fileNumber, place.fileCount, place.fileName, place.bytesBefore + work.bytesDone(),
                                 place.bytesTotal, place.importStart > start ? place.importStart : start);
            if (window->StopPressed()) {
                window->ClearStop();
                work.cancel();
            }
        }
        if (m_quit)
            work.cancel();
        // The window answers: its events are handled between two short waits for the worker.
        if (wxTheApp)
            wxTheApp->Yield(true);
    }
    if (top)
        top->Unbind(wxEVT_CLOSE_WINDOW, onClose);
}

wxString TransferDialogs::ErrorText(const std::vector<wxString>& errors)
{
    wxString text = errors.size() == 1 ? wxString(_("A file could not be brought into the folder:"))
                                       : wxString(_("Some files could not be brought into the folder:"));
    for (std::size_t i = 0; i < errors.size() && i < kMaxListedErrors; ++i)
        text += "\n\n" + errors[i];
    if (errors.size() > kMaxListedErrors)
        text += wxString::Format(_("\n\n... and %zu more."), errors.size() - kMaxListedErrors);
    return text;
}

void TransferDialogs::ShowErrors()
{
    CloseProgress();
    if (!m_errors.empty()) {
        const wxString text = ErrorText(m_errors);
        m_errors.clear();
        wxMessageDialog dlg(nullptr, text, "Kestrelmoor", wxOK | wxICON_ERROR);
        dlg.ShowModal();
    }
    if (m_quit && wxTheApp) {
        // The user asked to quit during the transfer: now that nothing is half-written, the
        // main window closes as it would have.
        m_quit = false;
        wxTheApp->CallAfter([] {
            if (wxWindow* top = wxTheApp->GetTopWindow())
                top->Close();
        });
    }
}
