#include "folders/FolderCommands.h"

#include "app/Kestrelmoor.h"
#include "folders/FolderDialog.h"
#include "folders/FolderNameRules.h"
#include "folders/FolderShortcut.h"
#include "storage/AccountDAOBase.h"

#include <wx/log.h>

namespace {

void ReportShortcutFailure(const wxString& name, const wxString& error)
{
    wxLogError("The desktop icon \"%s\" could not be created.\n%s", name, error);
}

bool RunDialog(FolderDialog& dialog, wxString* name, int* iconIndex)
{
    if (dialog.ShowModal() != 1)
        return false;
    *name = dialog.GetFolderName();
    *iconIndex = dialog.GetIconIndex();
    return true;
}

} // namespace

bool RunNewFolderDialog(wxString* name, int* iconIndex)
{
    FolderDialog dialog(wxEmptyString, "Create new folder", [](const wxString& typed) {
        std::vector<wxString> names;
        for (const AccountDO& folder : AccountDAOBase::findAll())
            names.push_back(folder.getName());
        return FolderNameRules::NewFolderProblems(typed, names, wxGetApp().Core().GetBaseDirectory());
    });
    return RunDialog(dialog, name, iconIndex);
}

bool CreateFolderShortcut(const wxString& name, int folderId, int iconIndex, wxString* error)
{
    return FolderShortcut::ForThisProgram(wxGetApp().GetDataDirectory()).Create(name, folderId, iconIndex, error);
}

int CreateNewFolder(const wxString& name, int iconIndex, int width, int height)
{
    const int id = wxGetApp().Core().AddFolder(name, width, height);
    wxString error;
    if (!CreateFolderShortcut(name, id, iconIndex, &error))
        ReportShortcutFailure(name, error);
    return id;
}

int RunCreateNewFolder(wxString* name)
{
    int iconIndex = 0;
    if (!RunNewFolderDialog(name, &iconIndex))
        return 0;
    return CreateNewFolder(*name, iconIndex);
}

bool RunCreateDesktopIcon()
{
    wxString name;
    int iconIndex = 0;
    // The name only names the launcher: the folder keeps its own.
    FolderDialog dialog(wxGetApp().GetCurrentFolderName(),
                        "Create desktop icon for \"" + wxGetApp().GetCurrentFolderName() + "\"");
    if (!RunDialog(dialog, &name, &iconIndex))
        return false;
    wxString error;
    if (!CreateFolderShortcut(name, wxGetApp().GetCurrentFolderId(), iconIndex, &error)) {
        ReportShortcutFailure(name, error);
        return false;
    }
    return true;
}

int RunFirstStartFolder()
{
    wxString name;
    int iconIndex = 0;
    if (!RunNewFolderDialog(&name, &iconIndex))
        return 0;
    return CreateNewFolder(name, iconIndex, 800, 570);
}
