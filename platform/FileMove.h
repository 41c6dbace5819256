#pragma once
// Moving one file to another place, also onto another file system, never over anything.
#include <wx/string.h>

enum class MoveStatus
{
    Moved,
    Occupied, // something has the target name: nothing was moved
    Failed,   // message says why; the file is where it was
};

struct MoveResult
{
    MoveStatus status;
    wxString message;
};

// Moves the file (a link itself, never its target) to `to`, making the directories above
// `to` that are missing. Within a file system it is a rename; across file systems the file
// is copied with its attributes and the original goes only once the copy is complete.
MoveResult moveFileNoReplace(const wxString& from, const wxString& to);
