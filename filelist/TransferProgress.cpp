/*
 * Builds the progress frame and refreshes it from the figures a transfer reports. The constructor
 * lays out a file line, a gauge, a bytes line and Stop. The button and a close that can be vetoed
 * only set m_stop, which the caller polls through StopPressed and resets with ClearStop.
 * ShowProgress rewrites each label only when its text changes, takes the gauge share from bytes
 * or, without a byte total, from file numbers, and shows the frame on its first call.
 */
#include "filelist/TransferProgress.h"

#include "platform/DisplayName.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cmath>

namespace {

wxString sizeText(std::uint64_t bytes)
{
    // Zero bytes read "0 B"; other sizes get one decimal place.
    return wxFileName::GetHumanReadableSize(wxULongLong(bytes), _("0 B"), 1);
}

} // namespace

TransferProgress::TransferProgress(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, _("Importing files"), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | (parent ? wxFRAME_FLOAT_ON_PARENT : 0) | wxFRAME_TOOL_WINDOW)
{
    auto* panel = new wxPanel(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_fileText = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(360, -1),
                                  wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    // A range of 1000 gives the gauge steps of a tenth of a percent; ShowProgress scales its share
    // to it.
    m_gauge = new wxGauge(panel, wxID_ANY, 1000, wxDefaultPosition, wxSize(360, -1));
    m_bytesText = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxSize(360, -1),
                                   wxST_NO_AUTORESIZE);
    m_stopButton = new wxButton(panel, wxID_STOP, _("&Stop"));
    sizer->Add(m_fileText, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(m_bytesText, 0, wxEXPAND | wxALL, 10);
    sizer->Add(m_stopButton, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    panel->SetSizer(sizer);
    sizer->SetSizeHints(this);
    m_stopButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_stop = true; });
    // Closing the window stops as the button does; the window goes with the import.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A close that can be vetoed becomes a stop request, so the frame stays until its owner
        // destroys it; a forced close lets it go.
        if (event.CanVeto()) {
            m_stop = true;
            event.Veto();
        } else {
            event.Skip();
        }
    });
    if (parent)
        CentreOnParent();
}

wxString TransferProgress::GetFileText() const
{
    return m_fileText->GetLabelText();
}

wxString TransferProgress::GetBytesText() const
{
    return m_bytesText->GetLabel();
}

wxString TransferProgress::TimeLeftText(std::uint64_t done, std::uint64_t total, double seconds)
{
    // No estimate before any byte has moved, within the first 0.2 s, or once all are done; done >=
    // total also keeps total - done from wrapping below.
    if (done == 0 || seconds < 0.2 || done >= total)
        return wxString();
    // Elapsed time scaled by the bytes left per byte done: 10 s for 100 of 400 MB gives 10 * 300 /
    // 100 = 30 s.
    const double left = seconds * static_cast<double>(total - done) / static_cast<double>(done);
    if (left < 1.5)
        return _("about a second left");
    if (left < 90) {
        const int n = static_cast<int>(std::lround(left));
        return wxString::Format(wxPLURAL("about %d second left", "about %d seconds left", n), n);
    }
    // From 90 s on it counts minutes, from 90 minutes (5400 s) on hours, so 5400 s rounds to 2
    // hours.
    if (left < 90 * 60) {
        const int n = static_cast<int>(std::lround(left / 60));
        return wxString::Format(wxPLURAL("about %d minute left", "about %d minutes left", n), n);
    }
    const int n = static_cast<int>(std::lround(left / 3600));
    return wxString::Format(wxPLURAL("about %d hour left", "about %d hours left", n), n);
}

void TransferProgress::ShowProgress(std::size_t fileNumber, std::size_t fileCount, const wxString& fileName,
                                    std::uint64_t bytesDone, std::uint64_t bytesTotal,
                                    std::chrono::steady_clock::time_point start)
{
    // A single-file import shows just "File", with no count.
    wxString file = fileCount > 1 ? wxString::Format(_("File %zu of %zu"), fileNumber, fileCount) : wxString(_("File"));
    if (!fileName.empty())
        file += ": " + displayName(fileName);
    // A name is shown as it is: "&" is no mnemonic.
    if (m_fileText->GetLabelText() != file)
        m_fileText->SetLabelText(file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Counted in files only where the bytes are not known.
    wxString bytes = bytesTotal ? sizeText(bytesDone) + _(" of ") + sizeText(bytesTotal) : wxString();
    const wxString left = TimeLeftText(bytesDone, bytesTotal, seconds);
    if (!left.empty() && !bytes.empty())
        bytes += ", " + left;
    if (m_bytesText->GetLabel() != bytes)
        m_bytesText->SetLabel(bytes);
    // Without a byte total the share counts files finished before this one: file 3 of 4 gives 2 /
    // 4 = 0.5.
    const double share = bytesTotal ? static_cast<double>(bytesDone) / static_cast<double>(bytesTotal)
                                    : static_cast<double>(fileNumber - 1) / static_cast<double>(fileCount ? fileCount : 1);
    // min keeps the gauge at its end if bytesDone overshoots bytesTotal.
    m_gauge->SetValue(static_cast<int>(std::min(1.0, share) * 1000));
    if (!IsShown())
        wxFrame::Show();
}
