#include "storage/Connection.h"

Connection::Connection(const wxString& path)
{
    m_db.Open(path);
}

Connection::~Connection()
{
    // Closing rolls back any transaction still open; a destructor must not throw.
    try {
        m_db.Close();
    } catch (const wxSQLite3Exception&) {
    }
}
