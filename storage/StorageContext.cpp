#include "storage/StorageContext.h"

#include <cstdio>

namespace StorageContext {
namespace {
wxString g_appDatabasePath;
wxString g_folderDatabasePath;
wxString g_folderPath;
Reporter g_reporter;
} // namespace

void setAppDatabasePath(const wxString& path) { g_appDatabasePath = path; }
const wxString& appDatabasePath() { return g_appDatabasePath; }

void setFolderDatabasePath(const wxString& path) { g_folderDatabasePath = path; }
const wxString& folderDatabasePath() { return g_folderDatabasePath; }

void setFolderPath(const wxString& path)
{
    g_folderPath = path;
    if (!g_folderPath.empty() && !g_folderPath.EndsWith("/"))
        g_folderPath += "/";
}
const wxString& folderPath() { return g_folderPath; }

void setReporter(Reporter reporter) { g_reporter = std::move(reporter); }

void report(const wxString& text, const wxString& caption)
{
    if (g_reporter)
        g_reporter(text, caption);
    else
        std::fprintf(stderr, "%s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
}

} // namespace StorageContext
