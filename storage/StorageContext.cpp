#include "storage/StorageContext.h"

#include <wx/time.h>

#include <cstdio>
#include <map>

namespace StorageContext {
namespace {
wxString g_appDatabasePath;
Reporter g_reporter;

struct Problem
{
    wxString text;
    bool transient = false;
};
std::map<wxString, Problem> g_problems;
std::map<wxString, wxLongLong> g_busySince;
int g_held = 0;
int g_toStderr = 0;
std::function<void()> g_retryScheduler;

// How long after a lock was met the file still counts as locked.
const long kBusyMemoryMs = 10000;
} // namespace

const char* const kInUseCaption = wxTRANSLATE("Database in use");
const char* const kUnavailableCaption = wxTRANSLATE("Database not available");

void setAppDatabasePath(const wxString& path) { g_appDatabasePath = path; }
const wxString& appDatabasePath() { return g_appDatabasePath; }

void setReporter(Reporter reporter) { g_reporter = std::move(reporter); }

void report(const wxString& text, const wxString& caption)
{
    if (g_reporter && g_toStderr == 0)
        g_reporter(text, caption);
    else
        std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
}

void setDatabaseProblem(const wxString& path, const wxString& text, bool transient)
{
    g_problems[path] = Problem{text, transient};
    if (transient)
        scheduleRetry();
}

wxString databaseProblem(const wxString& path)
{
    const auto it = g_problems.find(path);
    return it == g_problems.end() ? wxString() : it->second.text;
}

bool databaseProblemIsTransient(const wxString& path)
{
    const auto it = g_problems.find(path);
    return it != g_problems.end() && it->second.transient;
}

void clearDatabaseProblem(const wxString& path) { g_problems.erase(path); }

void noteBusy(const wxString& path)
{
    g_busySince[path] = wxGetLocalTimeMillis();
    scheduleRetry();
}

bool recentlyBusy(const wxString& path)
{
    const auto it = g_busySince.find(path);
    return it != g_busySince.end() && (wxGetLocalTimeMillis() - it->second).GetValue() < kBusyMemoryMs;
}

void forgetBusy(const wxString& path) { g_busySince.erase(path); }

namespace {
// How many reports were held back so far, for HoldProblemReports::heldAny.
unsigned long g_heldCount = 0;
} // namespace

void reportProblem(const wxString& text, const wxString& caption)
{
    if (g_held == 0)
        report(text, caption);
    else
        ++g_heldCount;
}

HoldProblemReports::HoldProblemReports() : m_heldBefore(g_heldCount) { ++g_held; }
bool HoldProblemReports::heldAny() const { return g_heldCount != m_heldBefore; }
HoldProblemReports::~HoldProblemReports() { --g_held; }

ReportsToStderr::ReportsToStderr() { ++g_toStderr; }
ReportsToStderr::~ReportsToStderr() { --g_toStderr; }

void setRetryScheduler(std::function<void()> scheduler) { g_retryScheduler = std::move(scheduler); }

void scheduleRetry()
{
    if (g_retryScheduler)
        g_retryScheduler();
}

} // namespace StorageContext
