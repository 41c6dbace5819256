/*
 * Test helpers that run a private dbus-daemon and other child processes, and the desktop file
 * miner on such a bus. PrivateBus writes a bus config into a directory, spawns the daemon there
 * and reads back the address it prints; ChildProcess spawns a program with a given environment.
 * IndexingMiner ties these together: it makes a home tree, writes the miner's settings keyfile,
 * points HOME, the XDG directories and TMPDIR into that tree, starts a bus that may activate
 * session services, and then starts the miner with DBUS_SESSION_BUS_ADDRESS set to that bus. Every
 * spawned process is stopped with SIGTERM and reaped when its object goes.
 */
#include "PrivateBus.h"

#include <gio/gio.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers point into v's strings and end with a null entry, as spawn argv and envp need; they
// are valid only while v lives unchanged.
std::vector<char*> cstrings(const std::vector<std::string>& v)
{
    std::vector<char*> out;
    for (const std::string& s : v)
        out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// A pid of 0 means the spawn failed, so nothing is signalled; waitpid reaps the child, which glib
// leaves unreaped because of G_SPAWN_DO_NOT_REAP_CHILD.
void stop(int pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

GDBusConnection* ConnectToBus(const wxString& address)
{
    // Authenticates as a client and registers with the bus as a message bus connection,
    // synchronously and with no cancellable; glib returns null when that fails.
    return g_dbus_connection_new_for_address_sync(
        address.utf8_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced = replaced || o.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            env.push_back(entry);
    }
    // Overrides go last, after every inherited entry they did not replace.
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

PrivateBus::PrivateBus(const wxString& dir, const std::vector<std::string>& env, bool withServices)
{
    const std::string base = dir.utf8_string();
    const std::string config = base + "/bus.conf";
    {
        std::ofstream out(config);
        // The socket is made in dir itself; the policy lets any client own any name and send
        // anywhere, so a test client can claim the miner's name.
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << base << "</listen>" << (withServices ? "<standard_session_servicedirs/>" : "")
            << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
    // --nofork keeps the spawned pid that of the daemon, and --print-address=1 writes the address
    // to stdout, which is piped to out.
    const std::vector<std::string> argv = {"dbus-daemon", "--config-file=" + config, "--nofork",
                                           "--print-address=1"};
    std::vector<char*> args = cstrings(argv);
    std::vector<char*> envp = cstrings(env);
    GPid pid = 0;
    int out = -1;
    if (!g_spawn_async_with_pipes(nullptr, args.data(), envp.data(),
                                  // Its stderr also carries the chatter of the services it starts.
                                  GSpawnFlags(G_SPAWN_SEARCH_PATH_FROM_ENVP | G_SPAWN_SEARCH_PATH |
                                              G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDERR_TO_DEV_NULL),
                                  nullptr, nullptr, &pid, nullptr, &out, nullptr, nullptr))
        return;
    m_pid = pid;
    // The daemon prints its address once it listens.
    std::string line;
    char c;
    // Blocks until the daemon writes a full line; if it exits first, read returns 0 and the
    // address may be empty or partial.
    while (read(out, &c, 1) == 1 && c != '\n')
        line += c;
    close(out);
    m_address = wxString::FromUTF8(line);
}

PrivateBus::~PrivateBus()
{
    stop(m_pid);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    std::vector<char*> args = cstrings(argv);
    std::vector<char*> envp = cstrings(env);
    GPid pid = 0;
    if (g_spawn_async(nullptr, args.data(), envp.data(),
                      GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                  G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, &pid, nullptr))
        m_pid = pid;
}

ChildProcess::~ChildProcess()
{
    stop(m_pid);
}

bool IndexingMiner::installed()
{
    g_autofree char* daemon = g_find_program_in_path("dbus-daemon");
    return daemon && g_file_test(kProgram, G_FILE_TEST_IS_EXECUTABLE);
}

IndexingMiner::IndexingMiner(const wxString& home, const wxString& indexed)
{
    const std::string h = home.utf8_string();
    // All five directories are made before the keyfile is written into the settings one and before
    // the environment points at them.
    for (const char* sub : {"/config/glib-2.0/settings", "/cache", "/data", "/tmp", "/bus"})
        g_mkdir_with_parents((h + sub).c_str(), 0700);
    {
        std::ofstream out(h + "/config/glib-2.0/settings/keyfile");
        out << "[org/freedesktop/tracker/miner/files]\n"
               "index-recursive-directories=['" << indexed.utf8_string() << "']\n"
               "index-single-directories=@as []\n"
               "index-applications=false\n"
               "initial-sleep=0\n";
    }
    const std::vector<std::string> env = EnvironmentWith({
        "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config", "XDG_CACHE_HOME=" + h + "/cache",
        "XDG_DATA_HOME=" + h + "/data", "TMPDIR=" + h + "/tmp", "GSETTINGS_BACKEND=keyfile",
    });
    m_bus = std::make_unique<PrivateBus>(home + "/bus", env, true);
    // With no bus, the miner is never started, and address() stays empty.
    if (m_bus->address().empty())
        return;
    std::vector<std::string> minerEnv = env;
    // Passed through EnvironmentWith again so this bus address replaces any inherited
    // DBUS_SESSION_BUS_ADDRESS.
    minerEnv.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address().utf8_string());
    m_miner = std::make_unique<ChildProcess>(std::vector<std::string>{kProgram, "--initial-sleep=0"},
                                             EnvironmentWith(minerEnv));
}

IndexingMiner::~IndexingMiner()
{
    // The miner is stopped before the bus it is connected to.
    m_miner.reset();
    m_bus.reset();
}

wxString IndexingMiner::address() const
{
    return m_bus && m_miner && m_miner->started() ? m_bus->address() : wxString();
}
