#pragma once
#include <wx/string.h>

// The "file://" address of an absolute path, with every character that means something in
// a URL ("#", "%", "?", blanks, non-ASCII bytes) percent-escaped, so that a browser opens
// exactly that file. Empty for a path that is not absolute.
wxString FileUrlFromPath(const wxString& path);
