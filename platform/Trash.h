#pragma once
// The desktop's Trash (freedesktop Trash through GIO): files put there can be restored from
// any file manager.
#include <wx/string.h>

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
};

// Moves the file (a symbolic link itself, never its target) to the Trash. Files are moved
// within their own file system only, never copied, so nothing is lost half-way.
TrashResult moveToTrash(const wxString& path);
