/*
 * Builds the "Input error" text for folder names by appending one translated line for each broken
 * rule, so several problems are shown together. NewFolderProblems checks whether the name is taken
 * only after the basic rules pass. The message constants are marked with wxTRANSLATE and
 * translated with wxGetTranslation each time they are used.
 */
#include "folders/FolderNameRules.h"

#include "platform/DesktopLauncher.h"
#include "platform/PathBytes.h"

#include <wx/filename.h>

#include <algorithm>
#include <cstring>

const wxString FolderNameRules::kRequiredMessage = wxTRANSLATE("Folder name is required\n");
const wxString FolderNameRules::kForbiddenCharactersMessage =
    wxTRANSLATE("A folder name cannot contain any of the following characters:\n\t\\ / : * ? \" < > |\n");
const wxString FolderNameRules::kDotNameMessage = wxTRANSLATE("A folder name cannot be \".\" or \"..\"\n");
const wxString FolderNameRules::kTooLongMessage = wxTRANSLATE("Folder name is too long\n");
const wxString FolderNameRules::kExistsMessage = wxTRANSLATE("A folder with this name already exists\n");
const wxString FolderNameRules::kNotAsTypedMessage =
    wxTRANSLATE("A folder name cannot contain characters from U+100000 to U+1000FF:\n\tthey would be stored on disk as a different name\n");

size_t FolderNameRules::MaxNameBytes()
{
    // The ".desktop" ending is 8 bytes, so a name may use the launcher file limit minus 8; a
    // 255-byte limit, for example, would leave 247.
    return DesktopLauncher::kMaxFileNameBytes - std::strlen(".desktop");
}

wxString FolderNameRules::Problems(const wxString& name)
{
    wxString message;
    if (name.empty())
        message += wxGetTranslation(kRequiredMessage);
    // NUL is not among the characters the message lists (it cannot be shown), but no file
    // name can hold it either.
    static const wxString forbidden(wxString("\\/:*?\"<>|") + wxUniChar(0));
    if (name.find_first_of(forbidden) != wxString::npos)
        message += wxGetTranslation(kForbiddenCharactersMessage);
    if (name == "." || name == "..")
        message += wxGetTranslation(kDotNameMessage);
    // The length check is skipped when a name is already refused as not as typed, so a name gets
    // at most one of these two lines; the length counted is the byte form on disk.
    if (!name.empty() && PathBytes::CheckName(name) == PathBytes::NameFault::NotAsTyped)
        message += wxGetTranslation(kNotAsTypedMessage);
    else if (PathBytes::ToBytes(name).size() > MaxNameBytes())
        message += wxGetTranslation(kTooLongMessage);
    return message;
}

wxString FolderNameRules::NewFolderProblems(const wxString& name, const std::vector<wxString>& folderNames,
                                            const wxString& baseDirectory)
{
    wxString message = Problems(name);
    if (!message.empty())
        return message; // not a usable name: whether it exists means nothing
    // A second record for a name would share the first one's directory and database.
    const bool recorded = std::find(folderNames.begin(), folderNames.end(), name) != folderNames.end();
    // baseDirectory already ends with "/", so the name is appended directly; NO_FOLLOW makes a
    // dangling link count as taken too. An empty baseDirectory skips the disk check.
    const bool onDisk = !baseDirectory.empty() &&
                        wxFileName::Exists(baseDirectory + name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW);
    if (recorded || onDisk)
        message += wxGetTranslation(kExistsMessage);
    return message;
}
