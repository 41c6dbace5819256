#pragma once
#include <wx/string.h>

// Opens a file with the desktop's default application for its kind (GIO's default handler
// for the file's content type). The application is started and left running; nothing waits
// for it. Returns the error text for the user, or an empty text on success:
//   "Impossible to determine the file type for extension '<ext>'"   no type is known,
//   "Impossible to find out how to open files of extension '<ext>'" no application handles it,
//   "Execution of '<command>' failed."                              the application did not start.
// <ext> is the text after the last "." of the file name (the whole name when it has none).
// The type comes from the name like the Type column's; only when the name tells nothing are
// the file's first bytes looked at (so a text file with an odd extension still opens).
// GUI thread only.
wxString openDocumentFile(const wxString& path);
