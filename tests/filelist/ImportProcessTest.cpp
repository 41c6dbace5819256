// `kestrelmoor <folder id> <path>` as a desktop launcher runs it when a file is dropped on
// it: the real program under Xvfb, its tag dialog answered with xdotool as a user would.
#include "tests/support/GuiTestSupport.h"

#include "app/Kestrelmoor.h"
#include "filelist/FolderModel.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"

#include <wx/filefn.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv)
            replaced = replaced || kv.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced)
            env.push_back(kv);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return SpawnProgram(argv, env);
}

// Runs a command to its end and returns what it printed (empty when it failed).
std::string output(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        if (::pclose(p) != 0)
            out.clear();
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Waits for the process to end and gives its exit status; -1 when it died of a signal or
// did not end within the time (it is killed then).
int waitFor(pid_t pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// Starts `kestrelmoor <current folder id> <path>` as a launcher drop does.
pid_t startLauncherImport(AppWorkspace& ws, const wxString& dropped)
{
    return spawn({KESTRELMOOR_PATH, std::to_string(wxGetApp().GetCurrentFolderId()), s(dropped)},
                 {"KESTRELMOOR_DATA_DIR=" + s(wxGetApp().GetDataDirectory()), "HOME=" + s(ws.dir().path()),
                  "XDG_CONFIG_HOME=" + s(ws.dir().file("config"))});
}

// The X window of the import's tag dialog once it shows; empty when it did not.
std::string waitForTagDialog()
{
    return output("timeout 30 xdotool search --sync --onlyvisible --name '^Tag this file$' 2>/dev/null | head -n 1");
}

// Types into the dialog's new-tags field and presses Enter, as the user would.
void typeTagsAndAccept(const std::string& window, const std::string& tags)
{
    output("xdotool windowfocus --sync " + window + " && sleep 0.3 && xdotool type --delay 30 '" + tags
           + "' && sleep 0.3 && xdotool key --clearmodifiers Return && echo ok");
}

TEST(ImportProcess, ALauncherDropMovesTheFileInAndAsksForItsTagsWithoutAWindow)
{
    AppWorkspace ws;
    TempDir outside;
    const wxString dropped = outside.file("from the desktop.txt");
    ASSERT_TRUE(WriteTextFile(dropped, "dropped on the launcher"));

    const pid_t pid = startLauncherImport(ws, dropped);
    ASSERT_GT(pid, 0);

    // The user sees the tag dialog, types two tags and presses Enter.
    const std::string window = waitForTagDialog();
    if (window.empty()) {
        waitFor(pid, std::chrono::seconds(0));
        FAIL() << "the tag dialog did not appear";
    }
    typeTagsAndAccept(window, "Desk, Inbox");
    // A window-less mode ends the start-up with "do not run" (the toolkit's exit status 255).
    EXPECT_NE(waitFor(pid, std::chrono::seconds(30)), -1) << "the program ends by itself, with no main window";

    struct stat st;
    EXPECT_NE(::lstat(dropped.fn_str(), &st), 0) << "moved, not copied (Ctrl was not held)";
    EXPECT_EQ(ReadTextFile(wxGetApp().GetCurrentFolderPath() + "from the desktop.txt"), "dropped on the launcher");
    try {
        const DocumentDO doc = DocumentDAOBase::findByName("from the desktop.txt", TestFolderDb());
        EXPECT_EQ(s(doc.getTags()), "Desk,Inbox");
    } catch (const DBNotFound&) {
        ADD_FAILURE() << "no document row for the imported file";
    }
}

// The main window of another process (played by this test process) reloads the folder
// while the launcher import waits in its tag dialog: the import still lands with the tags
// the user typed, and the reload loses nothing of the folder either.
TEST(ImportProcess, AnotherProcessReloadingDuringTheTagDialogLosesNothing)
{
    AppWorkspace ws;
    TempDir outside;
    const wxString folder = wxGetApp().GetCurrentFolderPath();
    ASSERT_TRUE(WriteTextFile(folder + "already.txt", "already here"));
    const int alreadyId = AddDocumentRow("already.txt", "described before");
    const wxString dropped = outside.file("incoming.txt");
    ASSERT_TRUE(WriteTextFile(dropped, "incoming"));

    const pid_t pid = startLauncherImport(ws, dropped);
    ASSERT_GT(pid, 0);
    const std::string window = waitForTagDialog();
    if (window.empty()) {
        waitFor(pid, std::chrono::seconds(0));
        FAIL() << "the tag dialog did not appear";
    }

    FolderModel model;
    model.setFolderPath(folder, TestFolderDb());
    model.setTypeDescriber([](const wxString&) { return wxString(); });
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(model.load(0));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "waited for the import";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(FindDocumentRow("incoming.txt").getId(), 0) << "the import has written nothing before the answer";

    typeTagsAndAccept(window, "Desk, Inbox");
    EXPECT_NE(waitFor(pid, std::chrono::seconds(30)), -1);

    EXPECT_EQ(ReadTextFile(folder + "incoming.txt"), "incoming");
    const DocumentDO doc = FindDocumentRow("incoming.txt");
    EXPECT_NE(doc.getId(), 0) << "the imported file has its row";
    EXPECT_EQ(s(doc.getTags()), "Desk,Inbox") << "with the tags typed while the folder was reloaded";
    EXPECT_EQ(s(FindDocumentRow("already.txt").getDescription()), "described before");
    EXPECT_EQ(FindDocumentRow("already.txt").getId(), alreadyId);
    EXPECT_TRUE(model.load(0));
    EXPECT_EQ(model.fileCount(), 2);
}

// Paths reach the program as bytes: a name that is not valid UTF-8 imports like any other,
// and a UTF-8 name still works when the locale knows nothing but ASCII.
TEST(ImportProcess, PathsKeepTheirBytesWhateverTheLocale)
{
    struct Case
    {
        const char* label;
        std::string name; // bytes
        std::vector<std::string> env;
    } cases[] = {
        {"Latin-1 name", "caf\xE9.txt", {}},
        {"UTF-8 name under LANG=C", "Gr\xC3\xBC\xC3\x9F" "e.txt", {"LANG=C", "LC_ALL=C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AppWorkspace ws;
        TempDir outside;
        const std::string dropped = s(outside.path()) + "/" + c.name;
        {
            FILE* f = std::fopen(dropped.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs("bytes kept", f);
            std::fclose(f);
        }
        std::vector<std::string> env = {"KESTRELMOOR_DATA_DIR=" + s(wxGetApp().GetDataDirectory()),
                                        "HOME=" + s(ws.dir().path()),
                                        "XDG_CONFIG_HOME=" + s(ws.dir().file("config"))};
        env.insert(env.end(), c.env.begin(), c.env.end());
        const pid_t pid = spawn({KESTRELMOOR_PATH, std::to_string(wxGetApp().GetCurrentFolderId()), dropped}, env);
        ASSERT_GT(pid, 0);
        const std::string window =
            output("timeout 30 xdotool search --sync --onlyvisible --name '^Tag this file$' 2>/dev/null | head -n 1");
        if (window.empty()) {
            waitFor(pid, std::chrono::seconds(0));
            ADD_FAILURE() << "the tag dialog did not appear";
            continue;
        }
        output("xdotool windowfocus --sync " + window + " && sleep 0.3 && xdotool key --clearmodifiers Return && echo ok");
        EXPECT_NE(waitFor(pid, std::chrono::seconds(30)), -1);

        struct stat st;
        EXPECT_NE(::lstat(dropped.c_str(), &st), 0) << "moved";
        const std::string arrived = s(wxGetApp().GetCurrentFolderPath()) + c.name;
        EXPECT_EQ(::lstat(arrived.c_str(), &st), 0) << "arrived under the same bytes";
    }
}


// kill -9 while a big file is being copied in: the half-written temporary never gets a row,
// and the next start removes it (no running import holds it any more).
TEST(ImportProcess, AKilledImportLeavesNothingAfterTheNextStart)
{
    AppWorkspace ws;
    TempDir outside;
    // From another file system, so the import copies instead of renaming.
    const wxString mount = outside.file("tmpfs");
    ASSERT_TRUE(wxMkdir(mount));
    if (::mount("tmpfs", s(mount).c_str(), "tmpfs", 0, "size=400m") != 0)
        GTEST_SKIP() << "cannot mount tmpfs here";
    struct Unmount
    {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{s(mount)};
    const wxString big = mount + "/big.bin";
    {
        FILE* f = std::fopen(s(big).c_str(), "w");
        ASSERT_NE(f, nullptr);
        const std::string block(1 << 20, 'k');
        for (int i = 0; i < 300; ++i)
            std::fwrite(block.data(), 1, block.size(), f);
        std::fclose(f);
    }
    const wxString folder = wxGetApp().GetCurrentFolderPath();

    const pid_t pid = startLauncherImport(ws, big);
    ASSERT_GT(pid, 0);
    const std::string window = waitForTagDialog();
    if (window.empty()) {
        waitFor(pid, std::chrono::seconds(0));
        FAIL() << "the tag dialog did not appear";
    }
    output("xdotool windowfocus --sync " + window + " && sleep 0.3 && xdotool key --clearmodifiers Return && echo ok");
    // Killed as soon as the copy is under way.
    std::string temporary;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (temporary.empty() && std::chrono::steady_clock::now() < end) {
        temporary = output("ls -A '" + s(folder) + "' | grep '^.kestrelmoor-' | head -n 1");
        if (temporary.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    waitFor(pid, std::chrono::seconds(10));
    if (temporary.empty())
        GTEST_SKIP() << "the copy ended before it could be interrupted";
    struct stat st;
    if (::lstat(s(folder + "big.bin").c_str(), &st) == 0)
        GTEST_SKIP() << "the copy ended before it could be interrupted";
    EXPECT_EQ(::lstat((s(folder) + temporary).c_str(), &st), 0) << "half-written, left by the killed program";

    FolderModel model;
    model.setFolderPath(folder, TestFolderDb());
    model.setTypeDescriber([](const wxString&) { return wxString(); });
    EXPECT_TRUE(model.load(0));
    EXPECT_EQ(model.fileCount(), 0) << "a temporary is never listed";

    // The next start (a launcher drop of a small file) removes it.
    const wxString small = outside.file("small.txt");
    ASSERT_TRUE(WriteTextFile(small, "small"));
    const pid_t again = startLauncherImport(ws, small);
    ASSERT_GT(again, 0);
    const std::string next = waitForTagDialog();
    if (!next.empty())
        output("xdotool windowfocus --sync " + next + " && sleep 0.3 && xdotool key --clearmodifiers Return && echo ok");
    EXPECT_NE(waitFor(again, std::chrono::seconds(30)), -1);
    EXPECT_NE(::lstat((s(folder) + temporary).c_str(), &st), 0) << "removed at the next start";
    EXPECT_EQ(::stat(s(big).c_str(), &st), 0) << "the source is untouched";
    EXPECT_EQ(st.st_size, 300 << 20);
    EXPECT_EQ(ReadTextFile(folder + "small.txt"), "small");
}
} // namespace
