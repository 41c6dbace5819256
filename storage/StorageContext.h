#pragma once
#include <wx/string.h>
#include <wx/translation.h>

// What the storage layer knows of database files for the whole process: where app.dat is
// (the application sets it at start-up), and which files cannot be used or were locked a moment
// ago. The problems and locks are kept here, not with a folder, because they describe a file:
// every connection to it, from any folder context or thread of work, must see them, and a
// folder switched away from and back to finds its file's problem still known.
namespace StorageContext {

void setAppDatabasePath(const wxString& path);
const wxString& appDatabasePath();

// A database file that cannot be used now, with the message for the user. A transient problem
// (a lock, a full disk) may go by itself; the others wait for the user.
void setDatabaseProblem(const wxString& path, const wxString& text, bool transient);
// The recorded message, empty when none.
wxString databaseProblem(const wxString& path);
bool databaseProblemIsTransient(const wxString& path);
void clearDatabaseProblem(const wxString& path);

// Another program held a lock on the file a moment ago: later connections wait only briefly,
// and the user is not told again while it lasts.
void noteBusy(const wxString& path);
bool recentlyBusy(const wxString& path);
void forgetBusy(const wxString& path);

} // namespace StorageContext
