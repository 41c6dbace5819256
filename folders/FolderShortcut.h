#pragma once
#include <wx/string.h>

class DesktopLauncher;

// The desktop launcher of a managed folder: it starts the program on that folder, and files
// dropped on it are imported into the folder. Icon n of the folder dialog is resource
// A(11 + n); the launcher shows the same picture, copied into the data directory because
// launchers can only name icon files.
class FolderShortcut
{
public:
    static constexpr int kIconCount = 23;
    static constexpr const char* kComment = "kestrelmoor shortcut";

    // desktopDirectory: where launchers go; dataDirectory: where the icon files are kept
    // (in "icons/"); executable: the program's absolute path.
    FolderShortcut(const wxString& desktopDirectory, const wxString& dataDirectory, const wxString& executable);

    // For the running program: the user's desktop and this executable.
    static FolderShortcut ForThisProgram(const wxString& dataDirectory);

    // "A11" for icon 0 ... "A33" for icon 22; empty outside that range.
    static wxString IconResourceName(int iconIndex);

    // Where the icon file of iconIndex is kept.
    wxString IconPath(int iconIndex) const;

    // The launcher for a folder, without touching the disk.
    DesktopLauncher MakeLauncher(const wxString& name, int folderId, int iconIndex) const;

    // Writes the icon file and the launcher "<name>.desktop", replacing one of that name.
    // False with a message for the user in *error when either cannot be written.
    bool Create(const wxString& name, int folderId, int iconIndex, wxString* error) const;

    const wxString& GetDesktopDirectory() const { return m_desktopDirectory; }

private:
    wxString m_desktopDirectory;
    wxString m_dataDirectory;
    wxString m_executable;
};
