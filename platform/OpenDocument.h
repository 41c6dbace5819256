#pragma once
#include <wx/string.h>

// Opens a file with the desktop's default application for its kind (GIO's default handler
// for the file's content type). The application is started and left running; nothing waits
// for it. Returns the error text for the user, or an empty text on success. The text names
// the file, says what went wrong (no type is known, no application handles it, or the
// application did not start, with GIO's reason) and what the user can do about it.
// The type comes from the name like the Type column's; only when the name tells nothing are
// the file's first bytes looked at (so a text file with an odd extension still opens).
// GUI thread only.
wxString openDocumentFile(const wxString& path);
