/*
 * Shared test helpers: temporary directories, file I/O, locating trashed files, a report recorder,
 * row shortcuts on the test folder, test workspaces, and spawning and waiting for child processes.
 * Two file-scope globals decide what TestFolder returns: an explicit folder set by UseTestFolder,
 * or the current folder of the newest TestWorkspace. Workspaces stack through m_previous, and
 * ReportRecorder chains to the service it replaced, so both expect to be destroyed in reverse
 * order of creation.
 */
#include "tests/support/TestSupport.h"

#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/StorageContext.h"
#include "storage/TagDAO.h"
#include "storage/TagDO.h"

#include <wx/uri.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <stdexcept>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <cstdio>
#include <sys/wait.h>
#include <thread>

TempDir::TempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy.
    // If it fails, m_path stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "kmtest-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        m_path = wxString::FromUTF8(buf.data());
}

TempDir::~TempDir()
{
    if (m_path.empty())
        return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    // remove_all does not follow symbolic links.
    std::filesystem::remove_all(std::filesystem::path(m_path.utf8_string()), ec);
}

bool WriteTextFile(const wxString& path, const std::string& text)
{
    // The file is truncated and written without newline translation. The result is the stream
    // state after the write.
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

std::string ReadTextFile(const wxString& path)
{
    // A missing file yields an empty string.
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

wxString TrashedCopyOf(const wxString& originalPath)
{
    // Trash entries are found by their info files: each .trashinfo has a Path= line holding the
    // percent-escaped original path. The trashed copy sits under files/ with the same name minus
    // .trashinfo, so info/a.txt.trashinfo maps to files/a.txt.
    const char* data = getenv("XDG_DATA_HOME");
    if (!data)
        return wxString();
    const std::filesystem::path trash = std::filesystem::path(data) / "Trash";
    std::error_code ec;
    // With no trash directory, the error_code leaves the loop empty instead of throwing, and the
    // result is an empty string.
    for (const auto& entry : std::filesystem::directory_iterator(trash / "info", ec)) {
        if (entry.path().extension() != ".trashinfo")
            continue;
        std::istringstream lines(ReadTextFile(wxString::FromUTF8(entry.path().string())));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Path=", 0) == 0 && wxURI::Unescape(wxString::FromUTF8(line.substr(5))) == originalPath)
                return wxString::FromUTF8((trash / "files" / entry.path().stem()).string());
    }
    return wxString();
}

void ReportRecorder::report(const wxString& text, const wxString&)
{
    m_texts.push_back(text);
}

void ReportRecorder::scheduleRetry()
{
    // Retries go to the service that was installed before this recorder, or nowhere if there was
    // none.
    if (m_previous)
        m_previous->scheduleRetry();
}

// install returns the service it replaced, which the destructor puts back.
ReportRecorder::ReportRecorder() : m_previous(Services::install(this)) {}

ReportRecorder::~ReportRecorder()
{
    Services::install(m_previous);
}

namespace {
FolderContext g_testFolder;
TestWorkspace* g_newestWorkspace = nullptr;
} // namespace

void UseTestFolder(const wxString& folderPath, const wxString& databasePath)
{
    g_testFolder = FolderContext::forDirectory(folderPath, databasePath);
}

wxString TestAppDb() { return StorageContext::appDatabasePath(); }

wxString TestFolderDb() { return TestFolder().databasePath; }

// Insert writes the new row's id into doc, which is how the id is returned.
int AddDocumentRow(const wxString& name, const wxString& description)
{
    DocumentDO doc(0, name, description, wxString());
    DocumentDAOBase::insert(doc, TestFolderDb());
    return doc.getId();
}

int AddTag(const wxString& name)
{
    TagDO tag(0, name);
    TagDAO::insert(tag, TestFolderDb());
    return tag.getId();
}

// A missing name gives a default-constructed DocumentDO instead of an exception.
DocumentDO FindDocumentRow(const wxString& name)
{
    try {
        return DocumentDAOBase::findByName(name, TestFolderDb());
    } catch (const DBNotFound&) {
        return DocumentDO();
    }
}

bool DocumentRowExists(int id)
{
    try {
        DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
        return true;
    } catch (const DBNotFound&) {
        return false;
    }
}

#include "app/AppCore.h"

FolderContext TestFolder()
{
    // An explicit folder with a database path wins. Otherwise the newest workspace's current
    // folder is used, and with neither the empty default is returned.
    if (!g_testFolder.databasePath.empty() || !g_newestWorkspace)
        return g_testFolder;
    return g_newestWorkspace->core().GetFolderContext();
}

TestWorkspace::TestWorkspace(const wxString& folderName) : m_previous(g_newestWorkspace)
{
    AppCore::Environment env{m_tmp.file("bin"), m_tmp.file("data"), m_tmp.file("Documents")};
    wxFileName::Mkdir(env.documentsDirectory, 0777, wxPATH_MKDIR_FULL);
    m_owned = std::make_unique<AppCore>(env);
    m_core = m_owned.get();
    wxString error;
    // A failure to set up the paths throws runtime_error carrying the core's message.
    if (!m_core->InitPaths(&error))
        throw std::runtime_error(error.utf8_string());
    m_core->SelectFolder(m_core->AddFolder(folderName));
    m_core->LoadPreviewExclusions();
    // The explicit folder is cleared so that TestFolder follows this workspace.
    g_testFolder = FolderContext();
    g_newestWorkspace = this;
}

TestWorkspace::~TestWorkspace()
{
    // Only the newest workspace pops itself; one destroyed out of order leaves the pointer as it
    // is.
    if (g_newestWorkspace == this)
        g_newestWorkspace = m_previous;
}

// m_core keeps pointing at the released core, so folderPath and addFolder still work while its new
// owner keeps it alive.
std::unique_ptr<AppCore> TestWorkspace::release() { return std::move(m_owned); }

wxString TestWorkspace::folderPath() const { return m_core->GetCurrentFolderPath(); }

int TestWorkspace::addFolder(const wxString& name) { return m_core->AddFolder(name); }

int SpawnProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& logFile, bool outputToo)
{
    // posix_spawn takes char* arrays ending in null. The pointers refer into argv and env, which
    // outlive the call.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!logFile.empty()) {
        // Standard error is opened on the log file, and with outputToo standard output is
        // duplicated onto it as well. The child's environment is exactly env.
        posix_spawn_file_actions_addopen(&files, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        if (outputToo)
            posix_spawn_file_actions_adddup2(&files, 2, 1);
    }
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

// Polls every 50 ms. It returns the exit code of a normal exit, or -1 when the child ended by a
// signal. On timeout it kills and reaps the child, then returns -2.
int WaitForExit(int pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -2;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is checked every 100 ms. Once the deadline has passed, false is returned
    // without a final check.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    // Trailing newlines and spaces are trimmed. If popen fails, the result is empty.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::string FindWindowNamed(const std::string& title)
{
    // --sync waits for a matching visible window, timeout caps the wait at 30 seconds, and head
    // keeps the first window id.
    return CommandOutput("timeout 30 xdotool search --sync --onlyvisible --name '" + title + "' 2>/dev/null | head -n 1");
}
