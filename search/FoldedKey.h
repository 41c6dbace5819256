#pragma once
#include <wx/string.h>

#include <string>

// The form in which the list compares texts with a search: lower case, UTF-8. Plain ASCII,
// most names, is lowered byte by byte without the full case fold.
std::string foldedKey(const wxString& text);
