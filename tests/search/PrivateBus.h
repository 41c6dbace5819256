#pragma once
#include <wx/string.h>

#include <memory>
#include <string>
#include <vector>

// A D-Bus message bus of the test's own (dbus-daemon), so that tests never touch the
// session's bus. Stopped with the object.
class PrivateBus
{
public:
    // env: the daemon's whole environment (what it passes to the services it activates);
    // withServices: whether it may activate the system's session services.
    PrivateBus(const wxString& dir, const std::vector<std::string>& env, bool withServices);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon could not be started.
    const wxString& address() const { return m_address; }

private:
    int m_pid = 0;
    wxString m_address;
};

// A process started by a test, stopped (SIGTERM, then waited for) with the object.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }

private:
    int m_pid = 0;
};

// A client connection of its own to the message bus at address, or null.
struct _GDBusConnection;
_GDBusConnection* ConnectToBus(const wxString& address);

// The current environment with the given NAME=value entries put over it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// The desktop's real file miner (tracker-miner-fs-3) on a private bus, with its settings,
// cache and data under `home`, indexing `indexed` and everything below it. The miner skips
// everything under the temporary directory, so TMPDIR points into `home` for it.
class IndexingMiner
{
public:
    static constexpr const char* kProgram = "/usr/libexec/tracker-miner-fs-3";
    // Whether the miner and dbus-daemon are installed.
    static bool installed();

    IndexingMiner(const wxString& home, const wxString& indexed);
    ~IndexingMiner();
    IndexingMiner(const IndexingMiner&) = delete;
    IndexingMiner& operator=(const IndexingMiner&) = delete;

    // Empty when the bus or the miner could not be started.
    wxString address() const;

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<ChildProcess> m_miner;
};
