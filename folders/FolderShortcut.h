#pragma once
#include <wx/string.h>

#include <vector>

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

    // Writes the icon file and the launcher "<name>.desktop". A file of that name is
    // replaced only when it is a launcher of this program for the same folder; any other
    // (the user's own, another program's, ours for another folder) stays, and the launcher
    // takes the first free name of "<name> (Kestrelmoor)", "<name> (Kestrelmoor 2)", ...
    // (shown under that name too). *fileName, when given, receives the file name used.
    // False with a message for the user in *error when either cannot be written.
    bool Create(const wxString& name, int folderId, int iconIndex, wxString* error,
                wxString* fileName = nullptr) const;

    // Whether the file at path is a launcher that we wrote for folderId: its Exec line runs
    // this program with that folder id and nothing else but the dropped files.
    bool IsLauncherOf(const wxString& path, int folderId) const;

    // Writes again the launchers of this program on the desktop whose icon file is gone or
    // no longer holds our icon (a home restored under another path, a new data directory),
    // or whose program is no longer there: same file, name, folder and icon number, with
    // this data directory's icon and this program. Files we did not write are never
    // touched. Returns the paths written.
    std::vector<wxString> RepairLaunchers() const;

    // The icon number of an icon file path of ours (".../icons/A15.png" is 4); -1 for any other.
    static int IconIndexOfPath(const wxString& iconPath);

    const wxString& GetDesktopDirectory() const { return m_desktopDirectory; }

private:
    wxString m_desktopDirectory;
    wxString m_dataDirectory;
    wxString m_executable;
};
