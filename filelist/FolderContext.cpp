/*
 * Builds a FolderContext from the directory and database paths, and installs those paths in
 * StorageContext for the storage code.
 */
#include "filelist/FolderContext.h"

#include "storage/StorageContext.h"

#include <wx/filename.h>

FolderContext FolderContext::forDirectory(const wxString& folderPath, const wxString& folderDatabasePath,
                                          const wxString& appDatabasePath)
{
    FolderContext context;
    context.folderPath = folderPath;
    // The trailing "/" lets names be appended directly; "/home/a/Docs" becomes "/home/a/Docs/",
    // and its last directory, "Docs", is the folderName.
    if (!context.folderPath.empty() && !context.folderPath.EndsWith("/"))
        context.folderPath += "/";
    context.folderName = wxFileName(context.folderPath).GetDirs().empty()
                             ? wxString()
                             : wxFileName(context.folderPath).GetDirs().Last();
    context.folderDatabasePath = folderDatabasePath;
    context.appDatabasePath = appDatabasePath;
    context.dataDirectory = wxFileName(folderDatabasePath).GetPath();
    return context;
}

void FolderContext::useForStorage() const
{
    // An empty appDatabasePath leaves the app database path already set.
    if (!appDatabasePath.empty())
        StorageContext::setAppDatabasePath(appDatabasePath);
    StorageContext::setFolderDatabasePath(folderDatabasePath);
    StorageContext::setFolderPath(folderPath);
}
