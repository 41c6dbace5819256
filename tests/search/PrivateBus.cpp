#include "PrivateBus.h"

#include <glib.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<char*> cstrings(const std::vector<std::string>& v)
{
    std::vector<char*> out;
    for (const std::string& s : v)
        out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

void stop(int pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace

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
    env.insert(env.end(), overrides.begin(), overrides.end());
    return env;
}

PrivateBus::PrivateBus(const wxString& dir, const std::vector<std::string>& env, bool withServices)
{
    const std::string base = dir.utf8_string();
    const std::string config = base + "/bus.conf";
    {
        std::ofstream out(config);
        out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << base << "</listen>" << (withServices ? "<standard_session_servicedirs/>" : "")
            << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    }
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
