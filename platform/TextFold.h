#pragma once
#include <wx/string.h>

#include <string>

// Text folded for comparisons that ignore letter case, as UTF-8: the same for "Ünïcode" and
// "üNÏCODE", whatever the C library's locale (GLib's Unicode case folding).
std::string foldCase(const wxString& text);
