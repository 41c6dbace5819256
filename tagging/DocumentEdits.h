#pragma once
// What the detail pane stores as the user edits one document: a tag box ticked or cleared,
// the description typed. Each is one transaction on the current folder database, followed
// by the copy on the file (AttributeMirror). Model code: the pane only calls these.
#include <wx/string.h>

// Links (linked true) or unlinks the tag and recomputes the document's tags text. A link
// made meanwhile elsewhere counts as made. False when nothing was stored: the document is
// gone, or the database refused (storage has reported it).
bool setDocumentTag(int docId, int tagId, bool linked);

// Stores the description. False as for setDocumentTag.
bool setDocumentDescription(int docId, const wxString& description);
