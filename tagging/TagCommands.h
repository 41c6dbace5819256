#pragma once
// Renaming and deleting a tag of the current folder database, with the `tags` texts of
// the documents that carry it and the copies of them on their files (AttributeMirror). Model code: the tag strip asks the user and then calls these.
#include <wx/string.h>

// Gives the tag the name exactly as typed (no trimming, any length, empty allowed) and
// recomputes the `tags` text of its documents, in one transaction. A name another tag
// already has is refused by the database: the "SQL Error" report is made, nothing changes
// and the result is false.
bool renameTag(int tagId, const wxString& newName);

// Removes the tag and its links and recomputes the `tags` text of the documents that had
// it, in one transaction. Never touches files. False (after the report) when the database
// refused; nothing changes then.
bool deleteTag(int tagId);
