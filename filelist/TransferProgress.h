#pragma once
// The progress of files being brought into the folder, shown beside the main window while
// the transfer goes on: which file of how many, the bytes moved, the time left, and "Stop".
// It is not modal: the main window keeps answering underneath.
#include <wx/frame.h>

#include <chrono>
#include <cstdint>

class wxButton;
class wxGauge;
class wxStaticText;

class TransferProgress : public wxFrame
{
public:
    explicit TransferProgress(wxWindow* parent);

    // Shows file `fileNumber` of `fileCount` named `fileName`, `bytesDone` of `bytesTotal`
    // bytes of the whole import moved since `start`.
    void ShowProgress(std::size_t fileNumber, std::size_t fileCount, const wxString& fileName, std::uint64_t bytesDone,
              std::uint64_t bytesTotal, std::chrono::steady_clock::time_point start);

    // "Stop" was pressed (or the window closed) since the last ClearStop.
    bool StopPressed() const { return m_stop; }
    void ClearStop() { m_stop = false; }

    wxButton* GetStopButton() const { return m_stopButton; }
    wxString GetFileText() const;
    wxString GetBytesText() const;

    // "about 2 minutes left", from the bytes moved so far and the time taken.
    static wxString TimeLeftText(std::uint64_t done, std::uint64_t total, double seconds);

private:
    wxStaticText* m_fileText;
    wxGauge* m_gauge;
    wxStaticText* m_bytesText;
    wxButton* m_stopButton;
    bool m_stop = false;
};
