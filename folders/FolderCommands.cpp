/*
 * Connects the folder dialog to the folder registry and the desktop launchers. RunNewFolderDialog
 * and RunDialog collect a name and an icon index. CreateNewFolder adds the record through the
 * registry, then writes its launcher. The Run* commands chain these steps. A launcher failure is
 * reported with wxLogError and never removes a record that was already added.
 */
#include "folders/FolderCommands.h"

#include "storage/FolderContext.h"
#include "folders/FolderRegistry.h"
#include "folders/FolderDialog.h"
#include "folders/FolderNameRules.h"
#include "folders/FolderShortcut.h"
#include "storage/AccountDAOBase.h"

#include <wx/log.h>

namespace {

void ReportShortcutFailure(const wxString& name, const wxString& error)
{
    wxLogError(_("The desktop icon \"%s\" could not be created.\n%s"), name, error);
}

bool RunDialog(FolderDialog& dialog, wxString* name, int* iconIndex)
{
    // ShowModal answers 1 only after an accepted OK; on 0 (close box or Escape) *name and
    // *iconIndex are left untouched.
    if (dialog.ShowModal() != 1)
        return false;
    *name = dialog.GetFolderName();
    *iconIndex = dialog.GetIconIndex();
    return true;
}

} // namespace

bool RunNewFolderDialog(const FolderRegistry& core, wxString* name, int* iconIndex, const wxString& explanation)
{
    const wxString baseDirectory = core.GetBaseDirectory();
    const wxString appDatabase = core.GetAppDatabasePath();
    // The check reads the folder records again on every validation, so a folder added while the
    // dialog is open still counts as taken; the lambda holds copies of the two paths.
    FolderDialog dialog(wxEmptyString, _("Create new folder"), [baseDirectory, appDatabase](const wxString& typed) {
        std::vector<wxString> names;
        for (const AccountDO& folder : AccountDAOBase::findAll(appDatabase))
            names.push_back(folder.getName());
        return FolderNameRules::NewFolderProblems(typed, names, baseDirectory);
    });
    if (!explanation.empty())
        dialog.SetExplanation(explanation);
    return RunDialog(dialog, name, iconIndex);
}

bool CreateFolderShortcut(const wxString& dataDirectory, const wxString& name, int folderId, int iconIndex,
                          wxString* error)
{
    wxString fileName;
    if (!FolderShortcut::ForThisProgram(dataDirectory).Create(name, folderId, iconIndex, error, &fileName))
        return false;
    // A different file name means Create fell back to an alternative name; the stem shown is
    // fileName without its 8-character ".desktop" ending.
    if (fileName != name + ".desktop")
        wxLogMessage(_("The desktop already has a file named \"%s.desktop\" that Kestrelmoor did not make, so it was "
                     "left as it is. The new desktop icon is \"%s\"."),
                     name, fileName.Left(fileName.length() - wxStrlen(".desktop")));
    return true;
}

int RepairFolderShortcuts(const wxString& dataDirectory)
{
    return static_cast<int>(FolderShortcut::ForThisProgram(dataDirectory).RepairLaunchers().size());
}

int CreateNewFolder(FolderRegistry& core, const wxString& name, int iconIndex, int width, int height)
{
    // The record is added before the launcher, so a launcher failure below still returns a usable
    // id.
    const int id = core.AddFolder(name, width, height);
    wxString error;
    if (!CreateFolderShortcut(core.GetDataDirectory(), name, id, iconIndex, &error))
        ReportShortcutFailure(name, error);
    return id;
}

int RunCreateNewFolder(FolderRegistry& core, wxString* name)
{
    int iconIndex = 0;
    // A cancelled dialog returns 0 without touching the registry.
    if (!RunNewFolderDialog(core, name, &iconIndex))
        return 0;
    return CreateNewFolder(core, *name, iconIndex);
}

bool RunCreateDesktopIcon(const FolderContext& folder)
{
    wxString name;
    int iconIndex = 0;
    // The name only names the launcher: the folder keeps its own.
    FolderDialog dialog(folder.folderName, _("Create desktop icon for \"") + folder.folderName + "\"");
    if (!RunDialog(dialog, &name, &iconIndex))
        return false;
    wxString error;
    // Unlike CreateNewFolder, a launcher failure fails the whole command, because the launcher is
    // all this command makes.
    if (!CreateFolderShortcut(folder.dataDirectory, name, folder.folderId, iconIndex, &error)) {
        ReportShortcutFailure(name, error);
        return false;
    }
    return true;
}

int RunFirstStartFolder(FolderRegistry& core)
{
    wxString name;
    int iconIndex = 0;
    const wxString where = core.GetBaseDirectory();
    if (!RunNewFolderDialog(core, &name, &iconIndex,
                            wxString::Format(_("A folder keeps files together with their tags and descriptions; "
                                               "yours will be made in %s under the name you give it."),
                                             where)))
        return 0;
    // The first folder stores an 800 x 570 window geometry instead of the 0 x 0 of "none saved".
    return CreateNewFolder(core, name, iconIndex, 800, 570);
}
