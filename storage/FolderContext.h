#pragma once
// Everything a pane or a model call needs to know about the folder it works on, made by the
// application when a folder becomes current and handed to the panes. A test builds one over
// a temporary directory and gives it to the one pane or call it tries out.
#include <wx/string.h>

#include <set>

struct FolderContext
{
    int folderId = 0;
    wxString folderName;
    wxString folderPath;          // the folder's directory, ending with "/"
    wxString databasePath;        // the folder's database: its descriptions and tags
    wxString appDatabasePath;     // the folder records and preferences
    wxString baseDirectory;       // holds the managed folders, ending with "/"
    wxString dataDirectory;       // holds the databases (and so is never imported from)
    std::set<wxString> previewExclusions; // extensions that are never previewed

    // A context for a folder directory and its database alone (tests, tools). The path gets
    // its trailing "/".
    static FolderContext forDirectory(const wxString& folderPath, const wxString& databasePath,
                                      const wxString& appDatabasePath = wxString());
};
