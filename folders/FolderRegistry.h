#pragma once
// What the folder commands need of the program's list of folders: where new folders are
// made, where the program keeps its data (the launchers point there), and a new folder
// record. The application's core holds them; tests may hand in their own.
#include <wx/string.h>

class FolderRegistry
{
public:
    virtual ~FolderRegistry() = default;

    virtual wxString GetBaseDirectory() const = 0;
    virtual wxString GetDataDirectory() const = 0;
    // The settings database, which holds the folder records.
    virtual wxString GetAppDatabasePath() const = 0;
    // A new folder record with its window geometry (0 x 0: none saved yet); returns its id.
    virtual int AddFolder(const wxString& name, int width, int height) = 0;
};
