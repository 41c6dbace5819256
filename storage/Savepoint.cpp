#include "storage/Savepoint.h"

#include "storage/DAOSupport.h"

namespace {

wxString quoted(const wxString& name)
{
    wxString n = name;
    n.Replace("\"", "\"\"");
    return "\"" + n + "\"";
}

// Through the connection's kept statements: an import opens and ends one savepoint per file.
void run(wxSQLite3Database& db, const wxString& sql)
{
    StatementCache::Lease st = DAOSupport::statement(db, sql);
    st->ExecuteUpdate();
}

} // namespace

Savepoint::Savepoint(wxSQLite3Database& db, const wxString& name) : m_db(db), m_name(quoted(name))
{
    run(m_db, "SAVEPOINT " + m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        // After some errors SQLite has rolled the whole transaction back already, and the
        // savepoint with it.
        if (m_db.IsOpen() && !m_db.GetAutoCommit()) {
            run(m_db, "ROLLBACK TO SAVEPOINT " + m_name);
            run(m_db, "RELEASE SAVEPOINT " + m_name);
        }
    } catch (const wxSQLite3Exception&) {
    }
}

void Savepoint::release()
{
    run(m_db, "RELEASE SAVEPOINT " + m_name);
    m_done = true;
}

void Savepoint::rollback()
{
    run(m_db, "ROLLBACK TO SAVEPOINT " + m_name);
    run(m_db, "RELEASE SAVEPOINT " + m_name);
    m_done = true;
}
