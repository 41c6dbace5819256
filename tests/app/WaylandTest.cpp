// The real program on Wayland, under a weston of the test's own: a headless one with no seat at
// all (no keyboard, no pointer: a kiosk or remote session) and one nested in the test's X
// server, which gives a seat with keyboard and pointer driven through xdotool. What the program
// does is read from its own Wayland traffic (WAYLAND_DEBUG), which names every window it maps.
#include "app/Kestrelmoor.h"
#include "platform/InstanceBus.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "tests/search/PrivateBus.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides, const std::vector<std::string>& removed)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = false;
        for (const std::string& o : overrides)
            dropped = dropped || o.compare(0, name.size() + 1, name + "=") == 0;
        for (const std::string& r : removed)
            dropped = dropped || name == r;
        if (!dropped)
            env.push_back(entry);
    }
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

// A started process, its standard output and error going to `log`; killed with the object.
class Process
{
public:
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log)
        : m_pid(SpawnProgram(argv, env, log, true))
    {
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Started() const { return m_pid > 0; }
    // Still running (not ended, not killed by a signal).
    bool Running()
    {
        if (m_pid <= 0 || m_ended)
            return false;
        if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_ended = true;
        return !m_ended;
    }
    // The signal that ended it, 0 when it has not been ended by one.
    int Signal()
    {
        Running();
        return m_ended && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
    }
    // Waits up to `limit` for the end; true when it ended by itself.
    bool WaitForEnd(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return !Running();
    }
    void Kill()
    {
        if (Running()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
            m_ended = true;
        }
    }

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

// A weston of the test's own, with its runtime directory; stopped with the object.
class Weston
{
public:
    enum class Seat
    {
        None,              // headless: no input device at all
        KeyboardAndPointer // nested in the test's X server
    };

    explicit Weston(Seat seat) : m_socket("kestrelmoor-test-" + std::to_string(::getpid()))
    {
        ::chmod(m_runtime.path().fn_str(), 0700);
        std::vector<std::string> argv = {"weston", "--socket=" + m_socket, "--idle-time=0"};
        if (seat == Seat::None)
            argv.push_back("--backend=headless-backend.so");
        else
            argv.insert(argv.end(), {"--backend=x11-backend.so", "--width=1024", "--height=768"});
        m_process = std::make_unique<Process>(
            argv, environmentWith({"XDG_RUNTIME_DIR=" + runtime(), "XDG_CONFIG_HOME=" + runtime()}, {"WAYLAND_DISPLAY"}),
            runtime() + "/weston.log");
        const std::string socket = runtime() + "/" + m_socket;
        struct stat st;
        m_up = m_process->Started() &&
               WaitUntil([&] { return ::stat(socket.c_str(), &st) == 0 || !m_process->Running(); }, std::chrono::seconds(20)) &&
               m_process->Running();
    }

    bool Up() const { return m_up; }
    std::string runtime() const { return s(m_runtime.path()); }
    const std::string& socket() const { return m_socket; }
    std::string log() const { return ReadTextFile(m_runtime.file("weston.log")); }

private:
    TempDir m_runtime;
    std::string m_socket;
    std::unique_ptr<Process> m_process;
    bool m_up = false;
};

// The program started on a weston with GDK's Wayland backend and no X display to fall back to,
// its Wayland traffic logged.
class Program
{
public:
    Program(const Weston& weston, const AppWorkspace& ws, const std::vector<std::string>& args,
            const std::vector<std::string>& extraEnv = {})
        : m_log(s(ws.dir().file("program.log")))
    {
        std::vector<std::string> argv = {KESTRELMOOR_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = {"GDK_BACKEND=wayland",
                                        "WAYLAND_DISPLAY=" + weston.socket(),
                                        "XDG_RUNTIME_DIR=" + weston.runtime(),
                                        "WAYLAND_DEBUG=client",
                                        "KESTRELMOOR_DATA_DIR=" + s(wxGetApp().GetDataDirectory()),
                                        "HOME=" + s(ws.dir().path()),
                                        "XDG_CONFIG_HOME=" + s(ws.dir().file("config")),
                                        // No session bus: this start runs on its own.
                                        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + s(ws.dir().file("no-bus")),
                                        "NO_AT_BRIDGE=1"};
        for (const std::string& extra : extraEnv) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }),
                      env.end());
            env.push_back(extra);
        }
        m_process = std::make_unique<Process>(argv, environmentWith(env, {"DISPLAY"}), m_log);
    }

    Process& process() { return *m_process; }
    // Forgets what was logged so far (the program goes on writing to the file's end).
    void ClearLog() { EXPECT_EQ(0, ::truncate(m_log.c_str(), 0)); }
    std::string log() const { return ReadTextFile(wxString::FromUTF8(m_log)); }
    // Waits until a window titled `title` has been given to the compositor.
    bool WaitForWindow(const std::string& title, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const std::string request = ".set_title(\"" + title + "\")";
        return WaitUntil([&] { return log().find(request) != std::string::npos || !m_process->Running(); }, limit) &&
               log().find(request) != std::string::npos;
    }

private:
    std::string m_log;
    std::unique_ptr<Process> m_process;
};

// What would mean the start went wrong on its way to the window: a toolkit assertion box (its
// text goes to the log too), for example for a key query GTK cannot answer there.
void ExpectNoToolkitBox(const std::string& log)
{
    EXPECT_EQ(log.find("\" failed in wx"), std::string::npos) << log.substr(0, 4000);
    EXPECT_EQ(log.find("Unsupported key"), std::string::npos);
}

TEST(Wayland, StartsWithoutAnyKeyboardOrPointer)
{
    Weston weston(Weston::Seat::None);
    ASSERT_TRUE(weston.Up()) << weston.log();
    AppWorkspace ws("Alpha");
    TempDir outside;
    const wxString dropped = outside.file("dropped.txt");
    ASSERT_TRUE(WriteTextFile(dropped, "from a launcher"));

    // The plain start, and files dropped on a folder's launcher (which asks whether Ctrl is
    // held to copy them): both reach their window.
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::string window;
    };
    const std::vector<Case> cases = {
        {"plain start", {}, "Kestrelmoor: Alpha"},
        {"launcher import", {std::to_string(wxGetApp().GetCurrentFolderId()), s(dropped)}, "Tag this file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program program(weston, ws, c.args);
        ASSERT_TRUE(program.process().Started());
        EXPECT_TRUE(program.WaitForWindow(c.window)) << program.log().substr(0, 4000);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_TRUE(program.process().Running()) << "signal " << program.process().Signal();
        ExpectNoToolkitBox(program.log());
    }
    EXPECT_TRUE(ReadTextFile(dropped) == "from a launcher") << "nothing moved before the tag dialog is answered";
}

TEST(Wayland, StartsStraightToTheWindowAndKeepsTheSavedPlace)
{
    Weston weston(Weston::Seat::KeyboardAndPointer);
    ASSERT_TRUE(weston.Up()) << weston.log();
    AppWorkspace ws("Alpha");
    {
        // A place and size saved in an X11 session.
        AccountDO folder = AccountDAOBase::findByPrimaryKey(wxGetApp().GetCurrentFolderId(), TestAppDb());
        folder.setPosX(120);
        folder.setPosY(90);
        folder.setWidth(700);
        folder.setHeight(500);
        AccountDAOBase::update(folder, TestAppDb());
    }

    Program program(weston, ws, {});
    ASSERT_TRUE(program.process().Started());
    ASSERT_TRUE(program.WaitForWindow("Kestrelmoor: Alpha")) << program.log().substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(program.process().Running()) << "signal " << program.process().Signal();
    ExpectNoToolkitBox(program.log());

    // Ctrl+Q on the keyboard of weston's seat: the window closes as the user closes it.
    CommandOutput("xdotool mousemove 512 400 && sleep 0.3 && xdotool key --delay 100 ctrl+q");
    ASSERT_TRUE(program.process().WaitForEnd(std::chrono::seconds(30))) << program.log().substr(0, 4000);

    const AccountDO folder = AccountDAOBase::findByPrimaryKey(wxGetApp().GetCurrentFolderId(), TestAppDb());
    EXPECT_EQ(folder.getPosX(), 120) << "Wayland does not tell the place: the one of X11 stays";
    EXPECT_EQ(folder.getPosY(), 90);
    EXPECT_EQ(folder.getWidth(), 700) << "the size is kept from start to start";
    EXPECT_EQ(folder.getHeight(), 500);
}

// The box of the magenta pixels on the X screen (the drag source's window inside the nested
// weston); empty when there are none.
struct Box
{
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

Box findMagenta(const TempDir& dir)
{
    int width = 0, height = 0;
    if (std::sscanf(CommandOutput("xdotool getdisplaygeometry").c_str(), "%d %d", &width, &height) != 2)
        return {};
    const wxString shot = dir.file("screen.rgb");
    CommandOutput("import -window root -depth 8 rgb:'" + s(shot) + "' 2>/dev/null");
    const std::string pixels = ReadTextFile(shot);
    if (pixels.size() < static_cast<size_t>(width) * height * 3)
        return {};
    Box box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels.data()) + (y * width + x) * 3;
            if (p[0] > 240 && p[1] < 16 && p[2] > 240) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

TEST(Wayland, DropsFromAFileManagerMoveAndCopyWithCtrl)
{
    Weston weston(Weston::Seat::KeyboardAndPointer);
    ASSERT_TRUE(weston.Up()) << weston.log();
    AppWorkspace ws("Alpha");
    {
        // As large as weston's screen: whatever the drag source does not cover is ours.
        AccountDO folder = AccountDAOBase::findByPrimaryKey(wxGetApp().GetCurrentFolderId(), TestAppDb());
        folder.setWidth(1024);
        folder.setHeight(768);
        AccountDAOBase::update(folder, TestAppDb());
    }
    Program program(weston, ws, {});
    ASSERT_TRUE(program.WaitForWindow("Kestrelmoor: Alpha")) << program.log().substr(0, 4000);
    std::this_thread::sleep_for(std::chrono::seconds(2));

    TempDir outside;
    struct Case
    {
        const char* name;
        bool ctrl;
        bool sourceStays;
    };
    const Case cases[] = {{"moved.txt", false, false}, {"copied.txt", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString file = outside.file(c.name);
        ASSERT_TRUE(WriteTextFile(file, c.name));
        Process source({DRAG_SOURCE_PATH, s(file)},
                       environmentWith({"GDK_BACKEND=wayland", "WAYLAND_DISPLAY=" + weston.socket(),
                                        "XDG_RUNTIME_DIR=" + weston.runtime(), "NO_AT_BRIDGE=1"},
                                       {"DISPLAY"}),
                       s(outside.file("source.log")));
        Box box;
        ASSERT_TRUE(WaitUntil([&] { return !(box = findMagenta(outside)).empty(); }, std::chrono::seconds(30)))
            << "the drag source's window shows";
        const int fromX = (box.left + box.right) / 2, fromY = (box.top + box.bottom) / 2;
        // Into the file list, away from the source's window.
        const int toX = fromX < 512 ? 800 : 300, toY = fromY < 400 ? 550 : 250;

        std::string drag = "xdotool mousemove " + std::to_string(fromX) + " " + std::to_string(fromY) +
                           " && sleep 0.5 && xdotool mousedown 1 && sleep 0.3";
        for (int i = 1; i <= 12; ++i) {
            drag += " && xdotool mousemove " + std::to_string(fromX + (toX - fromX) * i / 12) + " " +
                    std::to_string(fromY + (toY - fromY) * i / 12) + " && sleep 0.15";
            // The user presses Ctrl during the drag, as the compositor watches for it then.
            if (c.ctrl && i == 3)
                drag += " && xdotool keydown ctrl && sleep 0.2";
        }
        drag += " && sleep 0.5 && xdotool mouseup 1 && sleep 0.3";
        if (c.ctrl)
            drag += " && xdotool keyup ctrl";
        CommandOutput(drag);

        ASSERT_TRUE(WaitUntil([&] { return program.log().find(".set_title(\"Tag this file\")") != std::string::npos; },
                              std::chrono::seconds(30)))
            << "the drop asks for the file's tags";
        std::this_thread::sleep_for(std::chrono::seconds(1));
        CommandOutput("xdotool key Return");
        const wxString arrived = ws.folderPath() + c.name;
        EXPECT_TRUE(WaitUntil([&] { return ReadTextFile(arrived) == c.name; }, std::chrono::seconds(30)));
        // A move removes the source once its copy is complete.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto sourceIsThere = [&] {
            struct stat st;
            return ::lstat(file.fn_str(), &st) == 0;
        };
        EXPECT_TRUE(WaitUntil([&] { return sourceIsThere() == c.sourceStays; }, std::chrono::seconds(10)))
            << (c.ctrl ? "Ctrl copies" : "a plain drop moves");
        source.Kill();
        EXPECT_TRUE(WaitUntil([&] { return findMagenta(outside).empty(); }, std::chrono::seconds(10)));
        // The next case waits for its own tag dialog.
        program.ClearLog();
    }
    EXPECT_TRUE(program.process().Running());
}

TEST(Wayland, ASecondStartHandsOverTheLaunchersActivationToken)
{
    Weston weston(Weston::Seat::None);
    ASSERT_TRUE(weston.Up()) << weston.log();
    AppWorkspace ws("Alpha");
    TempDir busDir;
    PrivateBus bus(busDir.path(), EnvironmentWith({}), false);
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon cannot be started";

    // This test stands for the running program: it holds the data directory's name.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().utf8_str(), 1);
    InstanceBus running(wxGetApp().GetDataDirectory());
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::vector<InstanceRequest> received;
    wxString error;
    ASSERT_EQ(running.Own([&](const InstanceRequest& r) { received.push_back(r); }, &error), InstanceBus::OwnResult::Owned)
        << s(error);

    // What a Wayland launcher (or the desktop's D-Bus activation) gives the program it starts.
    Program second(weston, ws, {"--quick-note"},
                   {"DBUS_SESSION_BUS_ADDRESS=" + s(bus.address()), "XDG_ACTIVATION_TOKEN=launcher-token-7"});
    ASSERT_TRUE(second.process().Started());
    EXPECT_TRUE(PumpUntil([&] { return !received.empty(); }, 60000)) << second.log().substr(0, 4000);
    EXPECT_TRUE(second.process().WaitForEnd(std::chrono::seconds(30))) << "the second start ends by itself";
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(s(received[0].options["activation-token"]), "launcher-token-7")
        << "the running program brings its window forward with the token, as with a startup id on X11";
    EXPECT_EQ(received[0].options.count("copy"), 0u) << "no keyboard: nothing says Ctrl is held";
}

} // namespace
