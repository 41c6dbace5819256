#pragma once
#include <functional>
#include <wx/string.h>

// Where the data-access classes' convenience forms find their files, and how a
// failed statement is reported to the user. The application fills both at start-up;
// storage itself never opens a window.
namespace StorageContext {

void setAppDatabasePath(const wxString& path);
const wxString& appDatabasePath();

void setFolderDatabasePath(const wxString& path);
const wxString& folderDatabasePath();

// The current folder's directory, ending with "/" (empty when none is chosen): where the
// files that the folder database describes lie.
void setFolderPath(const wxString& path);
const wxString& folderPath();

using Reporter = std::function<void(const wxString& text, const wxString& caption)>;

// Replaces the reporter; an empty function restores the default (a line on stderr).
void setReporter(Reporter reporter);
void report(const wxString& text, const wxString& caption = "SQL Error");

} // namespace StorageContext
