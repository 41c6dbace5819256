#pragma once
// Items that file managers hand over by address rather than by path (trash://, sftp://,
// smb://, mtp://, ...): GIO reaches them through the desktop's virtual file systems.
#include <wx/string.h>

namespace RemoteFiles {

// The local path GIO knows for an address (a file:// URI, or a place the desktop has
// mounted under a local path); empty when there is none.
wxString LocalPathOf(const wxString& uri);

struct Fetched
{
    wxString path;    // the local copy, named as the item is named at its place
    wxString message; // why there is no copy (path empty)
};

// Copies the file at uri into directory (which must exist and hold no file of that name).
// Folders are not copied. Never follows the copy with anything at the source: the item stays
// where it was.
Fetched CopyToDirectory(const wxString& uri, const wxString& directory);

} // namespace RemoteFiles
