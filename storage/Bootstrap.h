#pragma once
#include <wx/string.h>

// Checks and builds the two kinds of database file at the paths given. A file without a
// readable version row (new, empty, or missing the row) is built; an older version row is
// raised to versionNumber; a newer file is used unchanged. A file that cannot be opened, is
// locked, damaged or not a database lets wxSQLite3Exception through to the caller and is left
// exactly as it was.

// True if and only if this call built the schema.
bool checkAppDatabase(const wxString& path);
// Always false.
bool checkFolderDatabase(const wxString& path);

void createAppDatabase(const wxString& path);
void createFolderDatabase(const wxString& path);
