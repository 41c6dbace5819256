#pragma once
// The folder commands of the Folders menu and of the first start, minus the main window's
// own refresh. They work on the folders of the FolderRegistry they are given (the
// application's core), or on the folder of a FolderContext.
#include <wx/string.h>

class FolderRegistry;
struct FolderContext;

// Shows the folder dialog for a new folder, its name field empty at first: it refuses the
// name of a folder that exists already. True when the user accepted it; then *name and
// *iconIndex hold the answer.
bool RunNewFolderDialog(const FolderRegistry& core, wxString* name, int* iconIndex,
                        const wxString& explanation = wxString());

// Creates the desktop launcher "<name>.desktop" that opens folder folderId with icon
// iconIndex, for the program whose data lie in dataDirectory. It replaces only our own
// launcher of that folder: when the name belongs to a file we did not write, the launcher
// gets a free name ("<name> (Kestrelmoor)", ...) and the user is told (wxLogMessage).
// False with a message for the user in *error when it cannot be made.
bool CreateFolderShortcut(const wxString& dataDirectory, const wxString& name, int folderId, int iconIndex,
                          wxString* error);

// Writes again our launchers on the desktop that lost their icon or program (a home restored
// under another path, a new data directory). Returns how many were written.
int RepairFolderShortcuts(const wxString& dataDirectory);

// A new folder record of that name and its launcher; returns the new id. A launcher that
// cannot be made is reported (wxLogError) and the folder is kept. The window geometry of the
// record is width x height (0 x 0: none saved yet).
int CreateNewFolder(FolderRegistry& core, const wxString& name, int iconIndex, int width = 0, int height = 0);

// "Create New Folder": the dialog (name empty), then CreateNewFolder. Returns the new id and its name in
// *name, or 0 when the user cancelled. Making it current and listing it in the Folders menu
// is the caller's.
int RunCreateNewFolder(FolderRegistry& core, wxString* name);

// "Create Desktop Icon": the dialog (pre-filled with the folder's name), then a launcher of
// the entered name for that folder; no record is written. False when the
// user cancelled or the launcher could not be made (reported).
bool RunCreateDesktopIcon(const FolderContext& folder);

// The very first start: the dialog with an empty name, then a folder whose main window
// opens at 800 x 570. Returns its id, or 0 when the user closed the dialog.
int RunFirstStartFolder(FolderRegistry& core);
