#pragma once
#include <wx/string.h>

// Where the preview module is, for a program in programDirectory: beside the program (the
// build tree), else in ../lib/kestrelmoor (an installed copy, the package's included).
// Empty when neither holds it.
wxString FindPreviewModule(const wxString& programDirectory);
