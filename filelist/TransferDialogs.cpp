#include "filelist/TransferDialogs.h"

#include "tagging/TagDialog.h"

#include <wx/msgdlg.h>
#include <wx/progdlg.h>

TransferDialogs::TransferDialogs() = default;

TransferDialogs::~TransferDialogs()
{
    CloseProgress();
}

void TransferDialogs::CloseProgress()
{
    if (m_progress) {
        m_progress->Hide();
        m_progress.reset();
    }
}

bool TransferDialogs::askYesNo(const wxString& message, const wxString& caption)
{
    wxMessageDialog dlg(nullptr, message, caption, wxYES_NO | wxICON_QUESTION);
    return dlg.ShowModal() == wxID_YES;
}

std::optional<TagDialogResults> TransferDialogs::askTags(int docId, const wxString& fileName, int tagId,
                                                         bool several)
{
    TagDialog dlg(docId, tagId, several, several, fileName);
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
    if (total < kProgressThreshold)
        return true;
    const wxString text = wxString::Format("%zu of %zu files brought in", done, total);
    if (!m_progress) {
        m_progress = std::make_unique<wxProgressDialog>(
            "Importing files", text, static_cast<int>(total), nullptr,
            wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
    }
    const bool goOn = m_progress->Update(static_cast<int>(done), text);
    if (!goOn || done + 1 >= total)
        CloseProgress();
    return goOn;
}

wxString TransferDialogs::ErrorText(const std::vector<wxString>& errors)
{
    wxString text = errors.size() == 1 ? wxString("A file could not be brought into the folder:")
                                       : wxString("Some files could not be brought into the folder:");
    for (std::size_t i = 0; i < errors.size() && i < kMaxListedErrors; ++i)
        text += "\n\n" + errors[i];
    if (errors.size() > kMaxListedErrors)
        text += wxString::Format("\n\n... and %zu more.", errors.size() - kMaxListedErrors);
    return text;
}

void TransferDialogs::ShowErrors()
{
    CloseProgress();
    if (m_errors.empty())
        return;
    const wxString text = ErrorText(m_errors);
    m_errors.clear();
    wxMessageDialog dlg(nullptr, text, "Kestrelmoor", wxOK | wxICON_ERROR);
    dlg.ShowModal();
}
