#pragma once
// Items that file managers hand over by address rather than by path (trash://, sftp://,
// smb://, mtp://, ...): GIO reaches them through the desktop's virtual file systems.
#include <wx/string.h>

#include <cstdint>
#include <functional>

namespace RemoteFiles {

// The local path GIO knows for an address (a file:// URI, or a place the desktop has
// mounted under a local path); empty when there is none.
wxString LocalPathOf(const wxString& uri);

struct Fetched
{
    wxString path;    // the local copy, named as the item is named at its place
    wxString message; // why there is no copy (path empty)
    bool stopped = false; // the progress callback stopped it (no message then)
};

// Whether the copy goes on: told the bytes done and the item's size (0 when unknown) now
// and then; false stops it (no partial copy is left).
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Copies the file at uri into directory (which must exist and hold no file of that name).
// The item's name comes from its place (another computer, a server): it is used only when,
// checked on the bytes that reach the disk, it names one entry directly in directory; else
// the item is refused and nothing is written. Folders are not copied. Never follows the copy
// with anything at the source: the item stays where it was. May run on a worker thread.
Fetched CopyToDirectory(const wxString& uri, const wxString& directory, const CopyProgress& progress = {});

} // namespace RemoteFiles
