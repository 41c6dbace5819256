// A second start of the real program, for the same data directory, while the first runs:
// it hands its request over the session bus (a private dbus-daemon here) and ends, and the
// running program switches folder, imports the files and writes the quick note.
#include "app/Kestrelmoor.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "tests/search/PrivateBus.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }





TEST(Handover, ASecondStartHandsFolderFilesAndQuickNoteToTheRunningProgram)
{
    AppWorkspace ws("Alpha");
    const int beta = ws.addFolder("Beta");
    TempDir busDir;
    PrivateBus bus(busDir.path(), EnvironmentWith({}), false);
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon cannot be started";
    const std::vector<std::string> env =
        EnvironmentWith({"KESTRELMOOR_DATA_DIR=" + s(wxGetApp().GetDataDirectory()), "HOME=" + s(ws.dir().path()),
                         "XDG_CONFIG_HOME=" + s(ws.dir().file("config")),
                         "DBUS_SESSION_BUS_ADDRESS=" + s(bus.address())});

    const pid_t running = SpawnProgram({KESTRELMOOR_PATH}, env);
    ASSERT_GT(running, 0);
    struct Stop
    {
        pid_t pid;
        ~Stop() { WaitForExit(pid, std::chrono::seconds(0)); }
    } stop{running};
    const std::string window = FindWindowNamed("^Kestrelmoor: Alpha$");
    ASSERT_FALSE(window.empty()) << "the first start shows its main window";

    // Files dropped on Beta's launcher: that start ends at once, without a window of its own.
    TempDir outside;
    const wxString dropped = outside.file("handed over.txt");
    ASSERT_TRUE(WriteTextFile(dropped, "from the second start"));
    const pid_t second = SpawnProgram({KESTRELMOOR_PATH, std::to_string(beta), s(dropped)}, env);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second, std::chrono::seconds(30)), 0) << "the second start ends by itself, reporting success";

    // The running program asks for the file's tags (the second start is gone by now).
    const std::string tagDialog = FindWindowNamed("^Tag this file$");
    ASSERT_FALSE(tagDialog.empty()) << "the running program imports the files";
    CommandOutput("xdotool windowfocus --sync " + tagDialog + " && sleep 0.3 && xdotool type --delay 30 'Handed'"
           " && sleep 0.3 && xdotool key --clearmodifiers Return");
    wxGetApp().SelectFolder(beta);
    const wxString imported = wxGetApp().GetCurrentFolderPath() + "handed over.txt";
    EXPECT_TRUE(WaitUntil([&] { return ReadTextFile(imported) == "from the second start"; }, std::chrono::seconds(20)))
        << s(imported);
    struct stat st;
    EXPECT_NE(::lstat(dropped.fn_str(), &st), 0) << "moved, as Ctrl was not held at the second start";
    EXPECT_TRUE(WaitUntil(
        [&] {
            try {
                return DocumentDAOBase::findByName("handed over.txt", TestFolderDb()).getTags() == "Handed";
            } catch (const DBNotFound&) {
                return false;
            }
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(CommandOutput("xdotool getwindowname " + window), "Kestrelmoor: Beta");

    // A start for the quick note only: the running program opens the dialog.
    const pid_t third = SpawnProgram({KESTRELMOOR_PATH, "--quick-note"}, env);
    ASSERT_GT(third, 0);
    EXPECT_EQ(WaitForExit(third, std::chrono::seconds(30)), 0);
    const std::string note = FindWindowNamed("^Add a Quick Note$");
    EXPECT_FALSE(note.empty()) << "the running program shows the quick note dialog";
}

} // namespace
