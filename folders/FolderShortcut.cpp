#include "folders/FolderShortcut.h"

#include "platform/DesktopLauncher.h"
#include "platform/Resources.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

FolderShortcut::FolderShortcut(const wxString& desktopDirectory, const wxString& dataDirectory,
                               const wxString& executable)
    : m_desktopDirectory(desktopDirectory), m_dataDirectory(dataDirectory), m_executable(executable)
{
}

FolderShortcut FolderShortcut::ForThisProgram(const wxString& dataDirectory)
{
    return FolderShortcut(DesktopLauncher::UserDesktopDirectory(), dataDirectory,
                          wxStandardPaths::Get().GetExecutablePath());
}

wxString FolderShortcut::IconResourceName(int iconIndex)
{
    if (iconIndex < 0 || iconIndex >= kIconCount)
        return wxEmptyString;
    return wxString::Format("A%d", 11 + iconIndex);
}

wxString FolderShortcut::IconPath(int iconIndex) const
{
    return m_dataDirectory + "/icons/" + IconResourceName(iconIndex) + ".png";
}

DesktopLauncher FolderShortcut::MakeLauncher(const wxString& name, int folderId, int iconIndex) const
{
    DesktopLauncher launcher(name, m_executable);
    launcher.SetComment(kComment);
    launcher.SetArguments({wxString::Format("%d", folderId)});
    if (!IconResourceName(iconIndex).empty())
        launcher.SetIconPath(IconPath(iconIndex));
    return launcher;
}

bool FolderShortcut::Create(const wxString& name, int folderId, int iconIndex, wxString* error) const
{
    const wxString iconName = IconResourceName(iconIndex);
    if (iconName.empty()) {
        *error = wxString::Format("There is no desktop icon number %d.", iconIndex + 1);
        return false;
    }
    const DesktopLauncher launcher = MakeLauncher(name, folderId, iconIndex);
    if (launcher.GetFileName().empty()) {
        *error = wxString::Format("\"%s\" cannot be used as the name of a desktop icon.", name);
        return false;
    }

    const wxString iconDir = m_dataDirectory + "/icons";
    {
        wxLogNull quiet; // reported below
        if (!wxFileName::DirExists(iconDir))
            wxFileName::Mkdir(iconDir, 0755, wxPATH_MKDIR_FULL);
    }
    if (!SaveResourcePng(iconName, IconPath(iconIndex))) {
        *error = wxString::Format("The icon file %s cannot be written.", IconPath(iconIndex));
        return false;
    }
    return launcher.Write(m_desktopDirectory, error);
}
