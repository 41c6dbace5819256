#pragma once
#include <wx/string.h>

// A file, tag or folder name as the user is shown it. Unicode's bidirectional controls
// (U+202E RIGHT-TO-LEFT OVERRIDE and its kin) make "txt.exe" draw as "exe.txt"; a name holding
// one is shown isolated from the text around it (U+2068 ... U+2069) with each control spelt out
// as "<U+202E>", so it reads as what it is. Any other name is returned unchanged. For showing
// only: files are always named, looked up and compared by their real names.
wxString displayName(const wxString& name);

// Whether the character is one of the bidirectional controls displayName spells out.
bool isBidiControl(wxUniChar c);
