#pragma once
// Small file system steps the file commands and the transfers share. Links are never
// followed: a link is a name in the folder like any other.
#include <wx/string.h>

// Whether anything (a file, a directory, a link, even a dangling one) has this name.
bool pathExists(const wxString& path);

// Whether the path is a directory itself, not a link to one.
bool isRealDirectory(const wxString& path);

// rename(2) of `from` to `to`; 0 or the errno. Without `replace` the target must not exist,
// checked by the kernel in the same step, so a file that appears meanwhile is never
// overwritten unasked (EEXIST).
int renameInFolder(const wxString& from, const wxString& to, bool replace);
