#pragma once
#include "storage/FolderContext.h"
#include "storage/AppServices.h"
#include "storage/DocumentDO.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A directory under the system temp dir, removed with everything in it when the
// object goes (links are removed, never followed).
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory, without a trailing "/".
    const wxString& path() const { return m_path; }
    // path() + "/" + name
    wxString file(const wxString& name) const { return m_path + "/" + name; }

private:
    wxString m_path;
};

// Writes text into a file (creating or truncating it); false on failure.
bool WriteTextFile(const wxString& path, const std::string& text);
std::string ReadTextFile(const wxString& path);

// Starts a program (looked up in PATH when the name has no "/") with exactly `env`; its
// standard error, and standard output when `outputToo`, go to `logFile` when one is given.
// The process id, or -1.
int SpawnProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& logFile = std::string(), bool outputToo = false);
// For tests that run the real program: its exit status once it ended by itself, -1 when it died
// of a signal, -2 when it was still running after `limit` (it is killed then).
int WaitForExit(int pid, std::chrono::seconds limit);
// Asks `done` every 100 ms until it holds; false when it still does not after `limit`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit);
// What a shell command printed, without the trailing newline.
std::string CommandOutput(const std::string& command);
// The X id of the first visible window whose title matches the regular expression; empty after 30 s.
std::string FindWindowNamed(const std::string& title);

// Where the Trash (under $XDG_DATA_HOME, which the test mains point at a temp dir) keeps the
// file that was at originalPath, found by its .trashinfo; empty when it holds none.
wxString TrashedCopyOf(const wxString& originalPath);

// Records what storage reports ("SQL Error" boxes) while it lives, instead of printing; the
// services installed before get them back afterwards, and schedule the retries meanwhile.
class ReportRecorder : public AppServices
{
public:
    ReportRecorder();
    ~ReportRecorder() override;
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;
    const std::vector<wxString>& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

    void report(const wxString& text, const wxString& caption) override;
    void scheduleRetry() override;

private:
    std::vector<wxString> m_texts;
    AppServices* m_previous;
};

// The folder a test works on, for the data-access and model calls that take one: the one a
// fixture named with UseTestFolder, else the current folder of the newest live TestWorkspace
// (which follows the folder the application switches to). Making a TestWorkspace forgets the
// named one.
void UseTestFolder(const wxString& folderPath, const wxString& databasePath);
FolderContext TestFolder();
wxString TestFolderDb();
// The program's app.dat as the storage layer knows it.
wxString TestAppDb();

// A row of the test's folder database (TestFolderDb) for a file named `name` (the file itself
// is not made); its id.
int AddDocumentRow(const wxString& name, const wxString& description = wxString());
// A new tag of the test's folder; its id.
int AddTag(const wxString& name);
// The test folder's row for a name, or one with id 0 when there is none.
DocumentDO FindDocumentRow(const wxString& name);
// Whether the test folder's database has a row with this id.
bool DocumentRowExists(int id);

class AppCore;

// A complete data directory, base directory and one current folder in a temp dir:
// what the start-up would have made. core() is the ready AppCore.
class TestWorkspace
{
public:
    explicit TestWorkspace(const wxString& folderName = "Test");
    ~TestWorkspace();

    AppCore& core() { return *m_core; }
    // Hands the core over (to the application object in GUI tests); core() stays usable.
    std::unique_ptr<AppCore> release();
    const TempDir& dir() const { return m_tmp; }
    // The current folder's directory, ending with "/".
    wxString folderPath() const;
    // Adds another folder and returns its id.
    int addFolder(const wxString& name);

private:
    TempDir m_tmp;
    std::unique_ptr<AppCore> m_owned;
    AppCore* m_core;
    TestWorkspace* m_previous; // the workspace that was newest before this one
};
