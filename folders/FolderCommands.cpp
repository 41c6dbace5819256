#include "folders/FolderCommands.h"

#include "app/Kestrelmoor.h"
#include "folders/FolderDialog.h"
#include "folders/FolderShortcut.h"

#include <wx/log.h>

namespace {

void ReportShortcutFailure(const wxString& name, const wxString& error)
{
    wxLogError("The desktop icon \"%s\" could not be created.\n%s", name, error);
}

} // namespace

bool RunFolderDialog(const wxString& initialName, wxString* name, int* iconIndex)
{
    FolderDialog dialog(initialName);
    if (dialog.ShowModal() != 1)
        return false;
    *name = dialog.GetFolderName();
    *iconIndex = dialog.GetIconIndex();
    return true;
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
    if (!RunFolderDialog(wxGetApp().GetCurrentFolderName(), name, &iconIndex))
        return 0;
    return CreateNewFolder(*name, iconIndex);
}

bool RunCreateDesktopIcon()
{
    wxString name;
    int iconIndex = 0;
    if (!RunFolderDialog(wxGetApp().GetCurrentFolderName(), &name, &iconIndex))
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
    if (!RunFolderDialog(wxEmptyString, &name, &iconIndex))
        return 0;
    return CreateNewFolder(name, iconIndex, 800, 570);
}
