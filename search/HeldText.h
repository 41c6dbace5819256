#pragma once
#include <wx/string.h>

#include <string>
#include <string_view>

// Texts in the form the list's rows hold them: UTF-8 of each code unit, a lone surrogate
// included (kept, not replaced), so that textFromHeld(heldBytes(t)) == t for every wxString
// and byte order is code point order.
std::string heldBytes(const wxString& text);
void appendHeldBytes(const wxString& text, std::string& out);
wxString textFromHeld(std::string_view heldBytes);
// The text of held bytes as wide characters, into `out`.
void wideFromHeld(std::string_view heldBytes, std::wstring& out);
// In characters, as wxString::length() counts them.
size_t heldCharacters(std::string_view heldBytes);
// compareListText (filelist/FolderModel.h) for texts as held: the same order.
int compareHeldText(std::string_view a, std::string_view b);
