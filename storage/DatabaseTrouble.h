#pragma once
// What is wrong with a database file as a whole, in words for the user that name the file and
// say what to do; and the checks that find it before anything is written.
#include <wx/string.h>

class wxSQLite3Database;
class wxSQLite3Exception;

enum class DatabaseTrouble {
    None,        // an ordinary failed statement
    Busy,        // another program holds a lock
    Full,        // no space left on the disk
    ReadOnly,    // the file or its directory cannot be written
    Broken,      // not an SQLite database, truncated or damaged
    Gone,        // the file was deleted (or left empty) while the program ran
    Unreachable  // cannot be opened (permissions, I/O error)
};

// Lock and full disk may go by themselves; a write kept back can be tried again.
inline bool isTransient(DatabaseTrouble t) { return t == DatabaseTrouble::Busy || t == DatabaseTrouble::Full; }

DatabaseTrouble classifyFailure(const wxSQLite3Exception& e, const wxString& path);

// The user's message for a trouble of the file at `path`.
wxString describeTrouble(DatabaseTrouble trouble, const wxString& path, const wxString& detail = wxString());

// The file's path as SQLite knows it; empty for an in-memory database.
wxString databasePathOf(wxSQLite3Database& db);

// A non-empty file that does not start with SQLite's header: someone else's file, never to
// be opened as a database (that would fail anyway) nor built over.
bool looksLikeForeignFile(const wxString& path);

// Checks the file of an existing database without writing to it: there, an SQLite database
// that reads, and writable (file and directory). `thorough` also reads every page (for a
// folder being opened; a damaged or cut-short file fails here rather than midway through a
// load). Never waits long for a lock. Fills `detail` with SQLite's words, when there are any.
DatabaseTrouble probeDatabase(const wxString& path, bool thorough, wxString* detail = nullptr);

// Whether a write could start on the file right now (no other program holds or waits for its
// write lock); never waits long.
bool isFreeForWriting(const wxString& path);

// Takes a failure of a statement on the database at `path` as the user should see it. An
// ordinary failure is left to the caller (None). A trouble of the file is reported once, named
// and explained: a lock or full disk once while it lasts, any other once and recorded, so that
// the folder shows as unavailable and further statements on it stay quiet.
DatabaseTrouble noteFailure(const wxSQLite3Exception& e, const wxString& path);

// A folder's load failed on its database. An ordinary failure is reported ("SQL Error", naming
// `operation`) and gives an empty text. A trouble of the file is told once and recorded as the
// folder's problem, a lock too (the folder is shown again once the file is free); gives its
// message.
wxString noteFolderLoadFailure(const wxSQLite3Exception& e, const wxString& path, const char* operation);

// The folder database at `path` is missing, damaged or cannot be used now, as a message
// naming it; empty when it is fine (and for an empty path). Re-checks a problem recorded earlier (the user may have
// put it right) and notices a file deleted while the program runs (told once).
wxString folderDatabaseProblem(const wxString& path);
