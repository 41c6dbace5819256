// What the real program's start does not wait for: the window comes up while the update
// server is still answering, a verified update found by one run is put in place and started
// by the next start (never by closing a window under the user), and the web engine is loaded
// only with the first preview.
#include "app/Kestrelmoor.h"
#include "storage/Connection.h"
#include "storage/PrefDAO.h"
#include "tests/app/TestHttpServer.h"
#include "tests/search/PrivateBus.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string s(const wxString& w) { return w.utf8_string(); }

bool runSign(const std::string& args)
{
    return std::system((std::string("'") + KMSIGN_PATH + "' " + args + " >/dev/null").c_str()) == 0;
}

std::string zipOf(const std::string& name, const std::string& data)
{
    wxMemoryOutputStream mem;
    {
        wxZipOutputStream zip(mem);
        zip.PutNextEntry(name);
        zip.Write(data.data(), data.size());
        zip.Close();
    }
    std::string out(mem.GetSize(), '\0');
    mem.CopyTo(&out[0], out.size());
    return out;
}

// What the update installs: it notes its arguments beside itself and ends.
const std::string kNewProgram = "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$(dirname \"$0\")/ran.tmp\"\n"
                                "mv \"$(dirname \"$0\")/ran.tmp\" \"$(dirname \"$0\")/ran.txt\"\nexit 0\n";

class UpdateStartTest : public testing::Test
{
protected:
    AppWorkspace ws{"Alpha"};
    TempDir scratch;
    TestHttpServer server;
    std::string err = s(scratch.file("stderr"));
    wxString progDir = scratch.file("prog");
    wxString program = progDir + "/kestrelmoor";
    std::vector<std::string> env = EnvironmentWith({"KESTRELMOOR_DATA_DIR=" + s(wxGetApp().GetDataDirectory()),
                                                    "HOME=" + s(ws.dir().path()),
                                                    "XDG_CONFIG_HOME=" + s(ws.dir().file("config")),
                                                    "DBUS_SESSION_BUS_ADDRESS=disabled:"});
    std::string folderId = std::to_string(ws.core().GetCurrentFolderId());

    void SetUp() override
    {
        ASSERT_TRUE(server.ok());
        // A copy of the real program in a directory of its own, which it may replace.
        ASSERT_TRUE(wxFileName::Mkdir(progDir));
        ASSERT_TRUE(wxCopyFile(KESTRELMOOR_PATH, program));
        ::chmod(program.fn_str(), 0755);
        ASSERT_TRUE(runSign("keygen '" + s(scratch.file("maker.key")) + "' '" + s(scratch.file("maker.pub")) + "'"));
        Connection conn(ws.core().GetAppDatabasePath());
        PrefDAO::setValue("webServer", server.url(), conn.db());
        PrefDAO::setValue("updateKey", wxString::FromUTF8(ReadTextFile(scratch.file("maker.pub"))), conn.db());
    }

    std::string signedProgram()
    {
        const wxString path = scratch.file("to-sign");
        WriteTextFile(path, kNewProgram);
        EXPECT_TRUE(runSign("sign '" + s(scratch.file("maker.key")) + "' '" + s(path) + "' 102"));
        return ReadTextFile(path);
    }

    std::string stderrText() { return ReadTextFile(wxString::FromUTF8(err)); }
    void quit(const std::string& window)
    {
        CommandOutput("xdotool windowfocus --sync " + window + " && sleep 0.2 && xdotool key --clearmodifiers ctrl+q");
    }
};

} // namespace

// The version file comes a byte every four seconds, past the check's 15-second deadline: the
// window is up and answers long before that, and Ctrl+Q ends the program at once, the check
// with it.
TEST_F(UpdateStartTest, TheWindowAnswersWhileTheServerTrickles)
{
    server.set("/update/version.txt", TestHttpServer::Response{200, "102\n", -1, {}, 4000});
    const auto start = Clock::now();
    const pid_t pid = SpawnProgram({s(program), folderId}, env, err);
    ASSERT_GT(pid, 0);
    const std::string window = FindWindowNamed("^Kestrelmoor: Alpha$");
    ASSERT_FALSE(window.empty()) << stderrText();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8)) << "the window waited for the server";
    ASSERT_EQ(server.requests().size(), 1u) << "the check runs while the window is up";

    const auto quitAt = Clock::now();
    quit(window);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(10)), 0) << stderrText();
    EXPECT_LT(Clock::now() - quitAt, std::chrono::seconds(4)) << "the check held the end up";
    EXPECT_FALSE(wxFileExists(progDir + "/kestrelmoor_new"));
}

// One run finds and verifies a newer version and keeps it beside the program; it goes on
// running the old one until it is closed. The next start puts the new one in place and starts
// it with that start's arguments (the folder asked for), without a window of its own.
TEST_F(UpdateStartTest, AStagedUpdateIsSwappedInAtTheNextStart)
{
    const std::string newProgram = signedProgram();
    server.set("/update/version.txt", "102\n");
    server.set("/update/kestrelmoor.zip", zipOf("kestrelmoor", newProgram));
    const std::string oldProgram = ReadTextFile(program);

    const pid_t first = SpawnProgram({s(program), folderId}, env, err);
    ASSERT_GT(first, 0);
    const std::string window = FindWindowNamed("^Kestrelmoor: Alpha$");
    ASSERT_FALSE(window.empty()) << stderrText();
    for (int i = 0; i < 200 && !wxFileExists(progDir + "/kestrelmoor_new"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadTextFile(progDir + "/kestrelmoor_new"), newProgram);
    EXPECT_EQ(ReadTextFile(program), oldProgram) << "nothing is swapped under the running program";
    quit(window);
    EXPECT_EQ(WaitForExit(first, std::chrono::seconds(10)), 0) << stderrText();
    EXPECT_EQ(ReadTextFile(program), oldProgram) << "closing is not agreeing to restart";
    EXPECT_FALSE(wxFileExists(progDir + "/ran.txt"));

    // The next start needs no server.
    server.set("/update/version.txt", TestHttpServer::Response{404, "", -1});
    server.clearRequests();
    const pid_t next = SpawnProgram({s(program), folderId}, env, err);
    ASSERT_GT(next, 0);
    EXPECT_EQ(WaitForExit(next, std::chrono::seconds(20)), 0) << stderrText();
    EXPECT_EQ(ReadTextFile(program), newProgram);
    EXPECT_EQ(ReadTextFile(progDir + "/kestrelmoor_old"), oldProgram);
    EXPECT_FALSE(wxFileExists(progDir + "/kestrelmoor_new"));
    for (int i = 0; i < 100 && !wxFileExists(progDir + "/ran.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadTextFile(progDir + "/ran.txt"), "[--][" + folderId + "]") << stderrText();
    EXPECT_TRUE(server.requests().empty());
}

namespace {

std::string mapsOf(pid_t pid)
{
    return ReadTextFile(wxString::Format("/proc/%d/maps", static_cast<int>(pid)));
}

} // namespace

// The web engine is a module loaded when the preview is first shown: a start that shows no
// preview maps none of it, and Ctrl+W brings it in from beside the program.
TEST_F(UpdateStartTest, TheWebEngineIsLoadedOnlyWithTheFirstPreview)
{
    const pid_t pid = SpawnProgram({KESTRELMOOR_PATH, folderId}, env, err);
    ASSERT_GT(pid, 0);
    const std::string window = FindWindowNamed("^Kestrelmoor: Alpha$");
    ASSERT_FALSE(window.empty()) << stderrText();
    const std::string before = mapsOf(pid);
    EXPECT_EQ(before.find("kestrelmoor-preview.so"), std::string::npos);
    EXPECT_EQ(before.find("libwebkit2gtk"), std::string::npos);

    CommandOutput("xdotool windowfocus --sync " + window + " && sleep 0.2 && xdotool key --clearmodifiers ctrl+w");
    std::string after;
    for (int i = 0; i < 200 && after.find("libwebkit2gtk") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = mapsOf(pid);
    }
    EXPECT_NE(after.find("kestrelmoor-preview.so"), std::string::npos) << stderrText();
    EXPECT_NE(after.find("libwebkit2gtk"), std::string::npos);
    quit(window);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(10)), 0) << stderrText();
}
