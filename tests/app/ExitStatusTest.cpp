// The real program, started as launchers and scripts start it: a start that opens no window
// ends with 0 when it did what it was asked and with a message on stderr and a non-zero
// status when not; SIGTERM ends a running program as File > Exit does.
#include "app/Kestrelmoor.h"
#include "app/KestrelmoorFrame.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/Transaction.h"
#include "tests/search/PrivateBus.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }





class ExitStatusTest : public testing::Test
{
protected:
    AppWorkspace ws{"Alpha"};
    TempDir scratch;
    std::string err = s(scratch.file("stderr"));
    // No session bus: each start runs on its own.
    std::vector<std::string> env = EnvironmentWith({"KESTRELMOOR_DATA_DIR=" + s(wxGetApp().GetDataDirectory()),
                                                    "HOME=" + s(ws.dir().path()),
                                                    "XDG_CONFIG_HOME=" + s(ws.dir().file("config")),
                                                    "DBUS_SESSION_BUS_ADDRESS=disabled:"});

    std::string stderrText() { return ReadTextFile(wxString::FromUTF8(err)); }
    void keys(const std::string& window, const std::string& typed, const std::string& key)
    {
        CommandOutput("xdotool windowfocus --sync " + window + " && sleep 0.3" +
               (typed.empty() ? "" : " && xdotool type --delay 30 '" + typed + "' && sleep 0.2") +
               " && xdotool key --clearmodifiers " + key);
    }
};

TEST_F(ExitStatusTest, AQuickNoteSavedEndsWithZeroAndOneClosedWithOneAndAMessage)
{
    {
        SCOPED_TRACE("saved");
        const pid_t pid = SpawnProgram({KESTRELMOOR_PATH, "--quick-note"}, env, err);
        ASSERT_GT(pid, 0);
        const std::string note = FindWindowNamed("^Add a Quick Note$");
        ASSERT_FALSE(note.empty());
        keys(note, "saved by script", "Return");
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0) << stderrText();
        EXPECT_TRUE(wxFileName::FileExists(ws.folderPath() + "saved by script.txt"));
    }
    {
        SCOPED_TRACE("closed");
        const pid_t pid = SpawnProgram({KESTRELMOOR_PATH, "--quick-note"}, env, err);
        ASSERT_GT(pid, 0);
        const std::string note = FindWindowNamed("^Add a Quick Note$");
        ASSERT_FALSE(note.empty());
        keys(note, "", "Escape"); // an empty note closes at once
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 1);
        EXPECT_NE(stderrText().find("no quick note was saved"), std::string::npos) << stderrText();
    }
}

TEST_F(ExitStatusTest, ALauncherImportIntoAFolderThatIsGoneFailsWithAMessage)
{
    const wxString file = scratch.file("dropped.txt");
    ASSERT_TRUE(WriteTextFile(file, "x"));
    const pid_t pid = SpawnProgram({KESTRELMOOR_PATH, "999", s(file)}, env, err);
    ASSERT_GT(pid, 0);
    const std::string box = FindWindowNamed("^Kestrelmoor$");
    ASSERT_FALSE(box.empty()) << "the user is told too";
    keys(box, "", "Return");
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 1);
    EXPECT_NE(stderrText().find("There is no Kestrelmoor folder with the id 999."), std::string::npos) << stderrText();
    EXPECT_EQ(ReadTextFile(file), "x") << "left where it was";
}

// Exporting and importing a folder's tags opens no window: 0 when done, otherwise 1 (2 for
// arguments that do not fit) with one line on stderr.
TEST_F(ExitStatusTest, TagFilesAreWrittenAndReadWithoutAWindow)
{
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "x"));
    AddDocumentRow("a.txt", "said \"hi\"");
    const std::string id = std::to_string(ws.core().GetCurrentFolderId());
    const std::string json = s(scratch.file("tags.json"));
    auto run = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{KESTRELMOOR_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = SpawnProgram(argv, env, err);
        return pid > 0 ? WaitForExit(pid, std::chrono::seconds(30)) : -3;
    };

    EXPECT_EQ(run({"--export-tags", id, json}), 0) << stderrText();
    EXPECT_NE(ReadTextFile(wxString::FromUTF8(json)).find(R"({"name": "a.txt", "description": "said \"hi\"", "tags": []})"),
              std::string::npos) << ReadTextFile(wxString::FromUTF8(json));

    ASSERT_TRUE(WriteTextFile(wxString::FromUTF8(json),
                              R"({"format": "kestrelmoor-tags", "version": 1, "files": [{"name": "a.txt", "tags": ["t"]}]})"));
    EXPECT_EQ(run({"--import-tags", id, json}), 0) << stderrText();
    EXPECT_EQ(s(FindDocumentRow("a.txt").getTags()), "t");

    ASSERT_TRUE(WriteTextFile(scratch.file("broken.json"), "{ broken"));
    struct Failure {
        std::vector<std::string> args;
        int status;
        const char* message;
    } failures[] = {
        {{"--export-tags", "999", json}, 1, "there is no folder with the id 999"},
        {{"--import-tags", id, s(scratch.file("missing.json"))}, 1, "cannot be read"},
        {{"--import-tags", id, s(scratch.file("broken.json"))}, 1, "not valid JSON"},
        {{"--export-tags", id, s(scratch.file("no/such/dir.json"))}, 1, "cannot be written"},
        {{"--import-tags", id}, 2, "needs a folder id and a file name"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.args.back());
        EXPECT_EQ(run(f.args), f.status);
        const std::string text = stderrText();
        EXPECT_NE(text.find(f.message), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    EXPECT_EQ(s(FindDocumentRow("a.txt").getTags()), "t") << "a failed import stores nothing";

    // A folder whose directory is away (an unmounted disk) is not written to.
    const wxString folder = ws.folderPath().BeforeLast('/');
    ASSERT_TRUE(wxRenameFile(folder, folder + ".away"));
    EXPECT_EQ(run({"--import-tags", id, json}), 1);
    EXPECT_NE(stderrText().find("the folder is not available"), std::string::npos) << stderrText();
    ASSERT_TRUE(wxRenameFile(folder + ".away", folder));
}

// The commands for scripts work while the window shows the folder: they wait for a lock the
// window's process holds as long as any write waits, fail without a change when it is held
// longer, and the window's list shows what they stored.
TEST_F(ExitStatusTest, ScriptCommandsWorkWhileTheWindowHoldsTheFolder)
{
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "plan.txt", "x"));
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "notes.txt", "x"));
    auto* frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(0, 0), wxSize(800, 570),
                                       wxDEFAULT_FRAME_STYLE, "Main Frame");
    frame->Show();
    PumpEvents(300);
    ASSERT_NE(nullptr, frame->GetListPanel());
    const std::string id = std::to_string(ws.core().GetCurrentFolderId());
    const std::string plan = s(ws.folderPath() + "plan.txt");
    const std::string out = s(scratch.file("stdout"));
    auto start = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{KESTRELMOOR_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return SpawnProgram(argv, env, out, true);
    };
    auto tagsShown = [&] {
        const FolderModel& model = frame->GetListPanel()->GetModel();
        const int row = model.findRow(FindDocumentRow("plan.txt").getId());
        return row < 0 ? std::string("(no row)") : s(model.rows()[static_cast<size_t>(row)].tags());
    };

    EXPECT_EQ(WaitForExit(start({"--list", id, "plan"}), std::chrono::seconds(30)), 0);
    EXPECT_EQ(ReadTextFile(wxString::FromUTF8(out)), plan + "\n");

    {
        // A write of the window's process, held for a moment: the command waits for it.
        Connection held(wxGetApp().GetCurrentDatabasePath());
        Transaction tx(held.db(), Transaction::Immediate);
        const int pid = start({"--tag", id, "urgent", plan});
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tx.commit();
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0) << ReadTextFile(wxString::FromUTF8(out));
    }
    EXPECT_TRUE(PumpUntil([&] { return tagsShown() == "urgent"; }, 5000)) << "the window shows " << tagsShown();

    {
        // Held far longer than a write waits: the command fails, saying why, and stores nothing.
        Connection held(wxGetApp().GetCurrentDatabasePath());
        Transaction tx(held.db(), Transaction::Immediate);
        const int pid = start({"--describe", id, "never stored", plan});
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 1) << ReadTextFile(wxString::FromUTF8(out));
        tx.commit();
    }
    EXPECT_NE(ReadTextFile(wxString::FromUTF8(out)).find("locked"), std::string::npos)
        << ReadTextFile(wxString::FromUTF8(out));
    EXPECT_EQ(s(FindDocumentRow("plan.txt").getDescription()), "");

    frame->Destroy();
    PumpEvents(100);
}

// Log-out and shut-down send SIGTERM: the program ends through its own exit, so the window's
// geometry is stored and the status is 0, as after File > Exit.
TEST_F(ExitStatusTest, TerminationSignalsEndTheProgramAsExitDoes)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        {
            Connection app(wxGetApp().GetAppDatabasePath());
            app.db().ExecuteUpdate(wxString::Format("UPDATE account SET width = 0, height = 0 WHERE id = %d",
                                                    wxGetApp().GetCurrentFolderId()));
        }
        const pid_t pid = SpawnProgram({KESTRELMOOR_PATH}, env, err);
        ASSERT_GT(pid, 0);
        ASSERT_FALSE(FindWindowNamed("^Kestrelmoor: Alpha$").empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, signal);
        EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 0) << stderrText();
        const AccountDO folder = AccountDAOBase::findByPrimaryKey(wxGetApp().GetCurrentFolderId(), TestAppDb());
        EXPECT_GT(folder.getWidth(), 0) << "the window's geometry was stored on the way out";
        EXPECT_GT(folder.getHeight(), 0);
    }
}

// A signal while a dialog is open (here the quick note of a start without a window) ends the
// dialog and the program, saying that nothing was saved.
TEST_F(ExitStatusTest, ASignalEndsAnOpenDialogToo)
{
    const pid_t pid = SpawnProgram({KESTRELMOOR_PATH, "--quick-note"}, env, err);
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(FindWindowNamed("^Add a Quick Note$").empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGTERM);
    const int status = WaitForExit(pid, std::chrono::seconds(30));
    EXPECT_GT(status, 0) << "ended by itself, not saved";
    EXPECT_NE(stderrText().find("ending on SIGTERM"), std::string::npos) << stderrText();
}

} // namespace
