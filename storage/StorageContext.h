#pragma once
#include <functional>
#include <wx/string.h>
#include <wx/translation.h>

// Where the data-access classes' convenience forms find their files, and how a
// failed statement is reported to the user. The application fills both at start-up;
// storage itself never opens a window.
namespace StorageContext {

void setAppDatabasePath(const wxString& path);
const wxString& appDatabasePath();

using Reporter = std::function<void(const wxString& text, const wxString& caption)>;

// Replaces the reporter; an empty function restores the default (a line on stderr).
void setReporter(Reporter reporter);
void report(const wxString& text, const wxString& caption = wxTRANSLATE("SQL Error"));

// Captions of the reports about a database file as a whole (rather than one statement): one
// that is locked or on a full disk ("in use": what the user changes waits), and one that cannot
// be used at all (broken, read-only, gone: its folder is shown as unavailable).
extern const char* const kInUseCaption;
extern const char* const kUnavailableCaption;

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

// Reports a problem of a whole database file (captions above) unless reports are held back.
void reportProblem(const wxString& text, const wxString& caption);
// While one lives, reportProblem only records: the caller tells the user in its own way.
class HoldProblemReports
{
public:
    HoldProblemReports();
    ~HoldProblemReports();
    HoldProblemReports(const HoldProblemReports&) = delete;
    HoldProblemReports& operator=(const HoldProblemReports&) = delete;
    // Whether a report was held back while this one lived.
    bool heldAny() const;

private:
    unsigned long m_heldBefore;
};

// While one lives, every report (an "SQL Error" box, a whole file's problem) is a line on
// stderr instead: for work at exit, when a box would only hold the program up.
class ReportsToStderr
{
public:
    ReportsToStderr();
    ~ReportsToStderr();
    ReportsToStderr(const ReportsToStderr&) = delete;
    ReportsToStderr& operator=(const ReportsToStderr&) = delete;
};

// Called when something waits for a database to become usable again (a write kept back, a
// folder whose database is locked): the application then tries again from time to time.
void setRetryScheduler(std::function<void()> scheduler);
void scheduleRetry();

} // namespace StorageContext
