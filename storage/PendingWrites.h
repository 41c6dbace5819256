#pragma once
// Writes of what the user typed or ticked that must not be lost when the database is locked by
// another program (or its disk is full): such a write waits here and is tried again until it
// goes through. Each write runs in one transaction that takes the write lock at once.
#include <wx/string.h>

#include <cstddef>
#include <functional>

class wxSQLite3Database;

namespace PendingWrites {

// The writing itself, on the open connection inside the transaction; false rolls back (the
// row it was for is gone, say). Throws as the data layer does.
using Work = std::function<bool(wxSQLite3Database& db)>;
// Runs once the write is committed (now or later), for example to refresh what shows it.
using After = std::function<void()>;

// Writes now when the file can be had. When it is locked or its disk full, the write is kept
// under `key` (a later write of the same key and file replaces it: the latest text wins) and
// the user is told once, naming the file. While writes wait for a file, a new one for it queues
// behind them instead of waiting for the lock again. True when written now. Any other failure
// abandons the write, as a failed write always did (reported by the data layer).
bool run(const wxString& path, const wxString& key, Work work, After after = After());

// Tries the waiting writes once each, in order, without waiting long for a lock; `after` of
// each one that goes through runs only when its file is shownPath, the database of the folder
// the window shows now (what shows the write of another folder is gone). True when none waits
// any more.
bool retry(const wxString& shownPath);

// Tries the waiting writes until none is left or `milliseconds` have passed (at exit), as
// retry does. The number still waiting.
std::size_t flush(int milliseconds, const wxString& shownPath);

std::size_t count();
// Whether writes wait for the file.
bool waitsFor(const wxString& path);
// The files that waiting writes are for, each once.
wxString waitingFiles();
// Drops every waiting write (tests).
void clear();

} // namespace PendingWrites
