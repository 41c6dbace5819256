/*
 * Builds a FolderContext for a bare directory and its database; folderId, baseDirectory and
 * previewExclusions keep their defaults.
 */
#include "storage/FolderContext.h"

#include <wx/filename.h>

FolderContext FolderContext::forDirectory(const wxString& folderPath, const wxString& databasePath,
                                          const wxString& appDatabasePath)
{
    FolderContext context;
    context.folderPath = folderPath;
    if (!context.folderPath.empty() && !context.folderPath.EndsWith("/"))
        context.folderPath += "/";
    // With a trailing "/" wxFileName takes the whole path as directories, so "/home/a/photos/"
    // gives "photos"; an empty path has no directories and gives an empty name.
    context.folderName = wxFileName(context.folderPath).GetDirs().empty()
                             ? wxString()
                             : wxFileName(context.folderPath).GetDirs().Last();
    context.databasePath = databasePath;
    context.appDatabasePath = appDatabasePath;
    context.dataDirectory = wxFileName(databasePath).GetPath();
    return context;
}
