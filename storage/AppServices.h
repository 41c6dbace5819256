#pragma once
// What the program offers the layers below its windows: telling the user of a problem, and
// trying again later what waits for a database. The application installs its implementation
// once at start (message boxes and a retry timer); a test installs one that records. Storage
// and the models reach it only through the functions of Services, which also hold reports
// back or send them to stderr where a caller asks for that.
#include <wx/string.h>
#include <wx/translation.h>

class AppServices
{
public:
    virtual ~AppServices();

    // Tells the user: a failed statement ("SQL Error"), a problem of a whole database file
    // (Services::kInUseCaption, Services::kUnavailableCaption) or another caption, untranslated.
    virtual void report(const wxString& text, const wxString& caption) = 0;
    // Something waits for a database to become usable again (a write kept back, a folder whose
    // database is locked): try again from time to time.
    virtual void scheduleRetry() = 0;
};

namespace Services {

// Installs the services and returns the ones installed before; nullptr removes them (reports
// are then lines on stderr and nothing is retried). The caller keeps them alive meanwhile.
AppServices* install(AppServices* services);

void report(const wxString& text, const wxString& caption = wxTRANSLATE("SQL Error"));

// Captions of the reports about a database file as a whole (rather than one statement): one
// that is locked or on a full disk ("in use": what the user changes waits), and one that cannot
// be used at all (broken, read-only, gone: its folder is shown as unavailable).
extern const char* const kInUseCaption;
extern const char* const kUnavailableCaption;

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

void scheduleRetry();

} // namespace Services
