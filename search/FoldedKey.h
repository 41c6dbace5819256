#pragma once
#include <wx/string.h>

#include <string>
#include <string_view>

// The form in which the list compares texts with a search: lower case, UTF-8. Plain ASCII,
// most names, is lowered byte by byte without the full case fold.
std::string foldedKey(const wxString& text);
// The same for a text as the list's rows hold it (see HeldText.h), appended to `out`.
void appendFoldedKey(std::string& out, std::string_view heldBytes);
