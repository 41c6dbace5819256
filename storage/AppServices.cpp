/*
 * Keeps the installed AppServices and two nesting counters in globals that route every report. A
 * report goes to the services, to stderr, or is held back and only counted.
 */
#include "storage/AppServices.h"

#include <cstdio>

AppServices::~AppServices() = default;

namespace Services {
namespace {
AppServices* g_services = nullptr;
int g_held = 0;
int g_toStderr = 0;
// How many reports were held back so far, for HoldProblemReports::heldAny.
unsigned long g_heldCount = 0;
} // namespace

const char* const kInUseCaption = wxTRANSLATE("Database in use");
const char* const kUnavailableCaption = wxTRANSLATE("Database not available");

AppServices* install(AppServices* services)
{
    AppServices* before = g_services;
    g_services = services;
    return before;
}

void report(const wxString& text, const wxString& caption)
{
    // Any live ReportsToStderr wins over installed services; the stderr line is "caption: text" in
    // UTF-8.
    if (g_services && g_toStderr == 0)
        g_services->report(text, caption);
    else
        std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
}

void reportProblem(const wxString& text, const wxString& caption)
{
    if (g_held == 0)
        report(text, caption);
    else
        ++g_heldCount;
}

// Takes a snapshot of the running count, so heldAny sees reports held by any holder alive
// meanwhile, nested ones included.
HoldProblemReports::HoldProblemReports() : m_heldBefore(g_heldCount) { ++g_held; }
bool HoldProblemReports::heldAny() const { return g_heldCount != m_heldBefore; }
HoldProblemReports::~HoldProblemReports() { --g_held; }

ReportsToStderr::ReportsToStderr() { ++g_toStderr; }
ReportsToStderr::~ReportsToStderr() { --g_toStderr; }

void scheduleRetry()
{
    if (g_services)
        g_services->scheduleRetry();
}

} // namespace Services
