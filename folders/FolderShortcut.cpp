/*
 * Creates and maintains desktop launchers that start this program on one folder. MakeLauncher
 * builds a DesktopLauncher in memory. Create saves the icon PNG into the data directory and writes
 * the launcher under the first name it can use. RepairLaunchers rewrites existing launchers of
 * this program whose icon file or program has gone. Whether an existing file is ours is judged by
 * reading it back, not by its name.
 */
#include "folders/FolderShortcut.h"

#include "platform/DesktopLauncher.h"
#include "platform/Resources.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
    // An out-of-range index leaves the launcher without an icon line rather than naming a file
    // that is never saved.
    if (!IconResourceName(iconIndex).empty())
        launcher.SetIconPath(IconPath(iconIndex));
    return launcher;
}

namespace {

bool SameProgram(const wxString& a, const wxString& b)
{
    // Paths that differ still match when stat finds the same device and inode, as through a link;
    // a path stat cannot read never matches.
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    return stat(a.fn_str(), &sa) == 0 && stat(b.fn_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsProgramFile(const wxString& path)
{
    struct stat st {};
    // The program counts as present only if it is a regular file the current user may execute.
    return stat(path.fn_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.fn_str(), X_OK) == 0;
}

// The folder id a launcher of ours passes: its only argument, in decimal; 0 for anything else.
int FolderIdArgument(const DesktopLauncher& launcher)
{
    const std::vector<wxString>& args = launcher.GetArguments();
    // Empty text, a leading zero and more than nine digits give 0, so the number fits in an int
    // and each id has one spelling: "42" gives 42, "042" gives 0.
    if (args.size() != 1 || args[0].empty() || args[0].length() > 9 || args[0][0] == '0')
        return 0;
    int id = 0;
    for (wxUniChar c : args[0]) {
        if (c < '0' || c > '9')
            return 0;
        id = id * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return id;
}

// Names tried in turn for a launcher whose own name is taken by a file we did not write.
constexpr int kMaxAlternativeNames = 99;

wxString AlternativeName(const wxString& name, int attempt)
{
    if (attempt == 0)
        return name;
    // Attempt 1 adds the suffix without a number, so the numbered names start at 2.
    if (attempt == 1)
        return name + " (Kestrelmoor)";
    return wxString::Format("%s (Kestrelmoor %d)", name, attempt);
}

} // namespace

bool FolderShortcut::IsLauncherOf(const wxString& path, int folderId) const
{
    const std::optional<DesktopLauncher> launcher = DesktopLauncher::Read(path);
    return launcher && FolderIdArgument(*launcher) == folderId && SameProgram(launcher->GetExecutable(), m_executable);
}

int FolderShortcut::IconIndexOfPath(const wxString& iconPath)
{
    const wxFileName file(iconPath);
    const wxArrayString dirs = file.GetDirs();
    // Only the last directory must be "icons", so icon paths under an old data directory still map
    // to their index.
    if (!file.IsAbsolute() || dirs.empty() || dirs.Last() != "icons" || file.GetExt() != "png")
        return -1;
    for (int n = 0; n < kIconCount; ++n)
        if (file.GetName() == IconResourceName(n))
            return n;
    return -1;
}

bool FolderShortcut::Create(const wxString& name, int folderId, int iconIndex, wxString* error,
                            wxString* fileName) const
{
    const wxString iconName = IconResourceName(iconIndex);
    if (iconName.empty()) {
        *error = wxString::Format(_("There is no desktop icon number %d."), iconIndex + 1);
        return false;
    }
    // The name is checked before the disk is touched, so an unusable name writes no icon file; an
    // empty file name from DesktopLauncher marks it as unusable.
    if (MakeLauncher(name, folderId, iconIndex).GetFileName().empty()) {
        *error = wxString::Format(_("\"%s\" cannot be used as the name of a desktop icon."), name);
        return false;
    }

    const wxString iconDir = m_dataDirectory + "/icons";
    {
        // A failed Mkdir is not reported on its own; the PNG write below then fails and sets
        // *error.
        wxLogNull quiet; // reported below
        if (!wxFileName::DirExists(iconDir))
            wxFileName::Mkdir(iconDir, 0755, wxPATH_MKDIR_FULL);
    }
    if (!SaveResourcePng(iconName, IconPath(iconIndex))) {
        *error = wxString::Format(_("The icon file %s cannot be written."), IconPath(iconIndex));
        return false;
    }

    for (int attempt = 0; attempt <= kMaxAlternativeNames; ++attempt) {
        const DesktopLauncher launcher = MakeLauncher(AlternativeName(name, attempt), folderId, iconIndex);
        const wxString file = launcher.GetFileName();
        // A longer suffix cannot shorten the name, so the search stops and the no-free-name error
        // follows.
        if (file.empty())
            break; // too long with the addition
        const wxString path = m_desktopDirectory + "/" + file;
        bool taken = false;
        // Only our launcher for the same folder is overwritten; for any other existing file Write
        // keeps it and reports it as taken.
        const bool ours = IsLauncherOf(path, folderId);
        if (launcher.Write(m_desktopDirectory, error, ours ? DesktopLauncher::WriteMode::Replace
                                                          : DesktopLauncher::WriteMode::KeepExisting,
                           &taken)) {
            if (fileName)
                *fileName = file;
            return true;
        }
        // A failure other than a name clash ends the search and keeps Write's own message in
        // *error.
        if (!taken)
            return false;
    }
    *error = wxString::Format(_("The desktop already holds a file named \"%s.desktop\" that is not a Kestrelmoor icon, "
                              "and no other name is free for it."),
                              name);
    return false;
}

std::vector<wxString> FolderShortcut::RepairLaunchers() const
{
    std::vector<wxString> written;
    std::vector<wxString> files;
    {
        wxLogNull quiet; // no desktop, nothing to repair
        wxDir desktop(m_desktopDirectory);
        wxString file;
        // A missing or unreadable desktop gives an empty result, and wxLogNull keeps the failed
        // open silent.
        if (m_desktopDirectory.empty() || !desktop.IsOpened())
            return written;
        for (bool more = desktop.GetFirst(&file, "*.desktop", wxDIR_FILES); more; more = desktop.GetNext(&file))
            files.push_back(file);
    }
    // The program is matched by file name alone, so launchers of a copy installed at another path
    // are still found.
    const wxString programName = wxFileName(m_executable).GetFullName();
    for (const wxString& file : files) {
        const wxString path = m_desktopDirectory + "/" + file;
        const std::optional<DesktopLauncher> old = DesktopLauncher::Read(path);
        // Ours: our comment, this program (by name: it may have been installed elsewhere), one
        // folder id, and an icon file of ours. A user's own icon choice is kept.
        if (!old || old->GetComment() != kComment || FolderIdArgument(*old) == 0 ||
            wxFileName(old->GetExecutable()).GetFullName() != programName)
            continue;
        const int iconIndex = IconIndexOfPath(old->GetIconPath());
        if (iconIndex < 0)
            continue;
        const bool iconHeld = FileHoldsResourcePng(IconResourceName(iconIndex), old->GetIconPath());
        const bool programThere = SameProgram(old->GetExecutable(), m_executable) || IsProgramFile(old->GetExecutable());
        // A launcher is left alone while its icon file still holds our picture and its program
        // still exists, as this executable or as any executable file at the old path.
        if (iconHeld && programThere)
            continue;

        // The rewrite keeps the old file stem and name; a launcher with no Name entry is named
        // after its stem.
        const wxString stem = file.Left(file.length() - wxStrlen(".desktop"));
        DesktopLauncher launcher = MakeLauncher(old->GetName().empty() ? stem : old->GetName(),
                                                FolderIdArgument(*old), iconIndex);
        launcher.SetFileStem(stem);
        wxString error;
        {
            wxLogNull quiet;
            if (!wxFileName::DirExists(m_dataDirectory + "/icons"))
                wxFileName::Mkdir(m_dataDirectory + "/icons", 0755, wxPATH_MKDIR_FULL);
        }
        if (!SaveResourcePng(IconResourceName(iconIndex), IconPath(iconIndex)) ||
            !launcher.Write(m_desktopDirectory, &error)) {
            // A launcher that cannot be rewritten is skipped with a debug message, so the rest are
            // still tried.
            wxLogDebug("The launcher %s could not be written again: %s", path, error);
            continue;
        }
        written.push_back(path);
    }
    return written;
}
