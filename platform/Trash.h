#pragma once
// The desktop's Trash (freedesktop Trash through GIO): files put there can be restored from
// any file manager, and by us.
#include <wx/string.h>

#include <sys/types.h>

// Where a file put in the Trash sits there: its entry under files/ and the .trashinfo
// beside it that names where it came from. Found by the file's identity, which a move
// within its file system keeps, so another trashed file of the same name is never taken.
struct TrashedItem
{
    wxString originalPath;
    wxString trashedPath; // empty when it was not found
    wxString infoPath;
    dev_t device = 0;
    ino_t inode = 0;
    bool found() const { return !trashedPath.empty(); }
};

enum class TrashStatus
{
    Trashed,      // the file is in the Trash
    Gone,         // there was no file at the path
    NotSupported, // its file system has no Trash; the file is untouched
    Failed,       // the file could not be moved; it is untouched, message says why
};

struct TrashResult
{
    TrashStatus status;
    wxString message; // for Failed
    TrashedItem item; // for Trashed: where it went (not found when the Trash hid it from us)
};

// Moves the file (a symbolic link itself, never its target) to the Trash. Files are moved
// within their own file system only, never copied, so nothing is lost half-way.
TrashResult moveToTrash(const wxString& path);

// The file with this identity in a Trash of its file system (the home Trash, or the
// .Trash/<uid> and .Trash-<uid> directories at the top of its mount); not found when none
// holds it.
TrashedItem findTrashedItem(const wxString& originalPath, dev_t device, ino_t inode);

enum class RestoreStatus
{
    Restored,   // back at its original path; its .trashinfo is gone
    Occupied,   // something else has the original path now: nothing was moved
    NotInTrash, // the file is no longer in the Trash (emptied, or restored elsewhere)
    Failed,     // message says why; the file is still in the Trash
};

struct RestoreResult
{
    RestoreStatus status;
    wxString message; // for Failed
};

// Moves a trashed file back to where it came from, never over anything that has the name
// now. A file that is already back there (restored by a file manager) counts as restored.
RestoreResult restoreFromTrash(const TrashedItem& item);
