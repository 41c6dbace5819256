#pragma once
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// The text the `tags` column of a document must hold: the names of its tags, sorted
// case-sensitively (upper case first), joined by "," without blanks; empty without links.
// A "," inside a name (one made before such names were refused) is written as ";".
// Links to a tag that no longer exists are skipped. Only reads, so the form without a
// connection may run while the caller holds a write transaction on another connection.
wxString tagsText(int docId, const wxString& databasePath);
wxString tagsText(int docId, wxSQLite3Database& db);
