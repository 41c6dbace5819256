#pragma once
// The desktop's own places for files: the file manager showing them, and its chooser of an
// application to open them with. GUI thread only.
#include <wx/string.h>

#include <functional>
#include <vector>

class wxWindow;

// Asks the user's file manager to show the files, selected in their folder (the freedesktop
// FileManager1 ShowItems call on the session bus; the answer is not waited for). When no file
// manager answers, the folder of the first file is opened with the desktop's handler for
// folders instead. `startupId`, when known, lets the file manager take the focus.
void ShowItemsInFileManager(const std::vector<wxString>& paths, const wxString& startupId = wxString());

// For tests: the bus that ShowItemsInFileManager calls on, instead of the session bus; empty
// for the session bus again.
void SetFileManagerBusAddress(const wxString& address);

// The desktop's "Open With" chooser for the files' kind (of the first file); the application
// chosen opens them all. Returns the error text for the user, empty when it opened them or
// the user cancelled.
wxString ChooseApplicationAndOpen(wxWindow* parent, const std::vector<wxString>& paths);

// Calls `changed` on the GUI thread each time the clipboard gets new contents (from this
// program or another), while it lives.
class ClipboardWatch
{
public:
    explicit ClipboardWatch(std::function<void()> changed);
    ~ClipboardWatch();
    ClipboardWatch(const ClipboardWatch&) = delete;
    ClipboardWatch& operator=(const ClipboardWatch&) = delete;

private:
    std::function<void()> m_changed;
    unsigned long m_handler = 0;
};
