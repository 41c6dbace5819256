/*
 * Keeps, for each database file path, a user message for a problem and the time a lock was last
 * met, in process-wide maps. Recording a transient problem or a lock also asks the application
 * services to schedule a retry.
 */
#include "storage/StorageContext.h"

#include "storage/AppServices.h"

#include <wx/time.h>

#include <map>

namespace StorageContext {
namespace {
wxString g_appDatabasePath;

struct Problem
{
    wxString text;
    bool transient = false;
};
// Keyed by path; a new problem for the same path replaces the old one.
std::map<wxString, Problem> g_problems;
std::map<wxString, wxLongLong> g_busySince;

// How long after a lock was met the file still counts as locked.
const long kBusyMemoryMs = 10000;
} // namespace

void setAppDatabasePath(const wxString& path) { g_appDatabasePath = path; }
const wxString& appDatabasePath() { return g_appDatabasePath; }

void setDatabaseProblem(const wxString& path, const wxString& text, bool transient)
{
    g_problems[path] = Problem{text, transient};
    if (transient)
        Services::scheduleRetry();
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
    Services::scheduleRetry();
}

bool recentlyBusy(const wxString& path)
{
    const auto it = g_busySince.find(path);
    // The file counts as busy for under 10000 ms after noteBusy: noted at t and asked at t+9999
    // gives true, while t+10000 gives false.
    return it != g_busySince.end() && (wxGetLocalTimeMillis() - it->second).GetValue() < kBusyMemoryMs;
}

void forgetBusy(const wxString& path) { g_busySince.erase(path); }

} // namespace StorageContext
