#include "storage/Connection.h"

#include "storage/StorageContext.h"

namespace {
const int kDefaultBusyTimeout = 1500;
// Long enough to ride out another program's short write, short enough not to be felt.
const int kShortBusyTimeout = 100;
int g_busyTimeout = kDefaultBusyTimeout;
} // namespace

Connection::Connection(const wxString& path, Open open) : m_path(path)
{
    m_db.Open(path, wxString(),
              open == CreateIfMissing ? WXSQLITE_OPEN_READWRITE | WXSQLITE_OPEN_CREATE : WXSQLITE_OPEN_READWRITE);
    m_db.SetBusyTimeout(StorageContext::recentlyBusy(path) ? kShortBusyTimeout : g_busyTimeout);
}

Connection::~Connection()
{
    // Closing rolls back any transaction still open; a destructor must not throw.
    try {
        m_db.Close();
    } catch (const wxSQLite3Exception&) {
    }
}

int Connection::busyTimeout() { return g_busyTimeout; }

int Connection::shortBusyTimeout() { return kShortBusyTimeout; }

void Connection::setBusyTimeout(int milliseconds)
{
    g_busyTimeout = milliseconds > 0 ? milliseconds : kDefaultBusyTimeout;
}
