#include "storage/Connection.h"

#include "storage/StatementCache.h"
#include "storage/StorageContext.h"

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
const int kDefaultBusyTimeout = 1500;
// Long enough to ride out another program's short write, short enough not to be felt.
const int kShortBusyTimeout = 100;
int g_busyTimeout = kDefaultBusyTimeout;

// The connection a Keep holds open, and the thread that may use it.
struct Kept
{
    wxString path;
    wxSQLite3Database* db = nullptr;
    std::thread::id thread;
};

std::vector<Kept>& kept()
{
    static std::vector<Kept> list;
    return list;
}

std::mutex& keptMutex()
{
    static std::mutex m;
    return m;
}

wxSQLite3Database* keptFor(const wxString& path)
{
    std::lock_guard<std::mutex> lock(keptMutex());
    for (const Kept& k : kept())
        if (k.path == path && k.thread == std::this_thread::get_id())
            return k.db;
    return nullptr;
}

// The path each open connection was made with (SQLite itself knows a file only by its resolved
// name, while problems and reports go by the name the program uses), and its statements.
struct Opened
{
    wxString path;
    StatementCache* statements = nullptr;
};

std::map<const wxSQLite3Database*, Opened>& openPaths()
{
    static std::map<const wxSQLite3Database*, Opened> paths;
    return paths;
}

std::mutex& openPathsMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

Connection::Connection(const wxString& path, Open open) : m_path(path)
{
    m_db = keptFor(path);
    if (m_db)
        return;
    m_own = std::make_unique<wxSQLite3Database>();
    m_db = m_own.get();
    m_db->Open(path, wxString(),
               open == CreateIfMissing ? WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE : WXSQLITE_OPEN_READWRITE);
    m_db->SetBusyTimeout(StorageContext::recentlyBusy(path) ? kShortBusyTimeout : g_busyTimeout);
    m_statements = std::make_unique<StatementCache>();
    std::lock_guard<std::mutex> lock(openPathsMutex());
    openPaths()[m_db] = Opened{path, m_statements.get()};
}

Connection::~Connection()
{
    if (m_own) {
        std::lock_guard<std::mutex> lock(openPathsMutex());
        openPaths().erase(m_db);
    }
    // Kept statements go before the file closes; SQLite keeps a file open while one lives.
    if (m_statements)
        m_statements->clear();
    // Closing rolls back any transaction still open; a destructor must not throw.
    try {
        if (m_own)
            m_own->Close();
        else if (!m_db->GetAutoCommit())
            m_db->Rollback();
    } catch (const wxSQLite3Exception&) {
    }
}

Connection::Keep::Keep(const wxString& path) : m_connection(std::make_unique<Connection>(path, MustExist))
{
    std::lock_guard<std::mutex> lock(keptMutex());
    kept().push_back({path, m_connection->m_db, std::this_thread::get_id()});
}

Connection::Keep::~Keep()
{
    std::lock_guard<std::mutex> lock(keptMutex());
    auto& list = kept();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->db == m_connection->m_db) {
            list.erase(it);
            break;
        }
}

wxString Connection::pathOf(const wxSQLite3Database& db)
{
    std::lock_guard<std::mutex> lock(openPathsMutex());
    const auto it = openPaths().find(&db);
    return it == openPaths().end() ? wxString() : it->second.path;
}

StatementCache* Connection::statementsOf(const wxSQLite3Database& db)
{
    std::lock_guard<std::mutex> lock(openPathsMutex());
    const auto it = openPaths().find(&db);
    return it == openPaths().end() ? nullptr : it->second.statements;
}

int Connection::busyTimeout() { return g_busyTimeout; }

int Connection::shortBusyTimeout() { return kShortBusyTimeout; }

void Connection::setBusyTimeout(int milliseconds)
{
    g_busyTimeout = milliseconds > 0 ? milliseconds : kDefaultBusyTimeout;
}
