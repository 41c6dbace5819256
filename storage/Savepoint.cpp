#include "storage/Savepoint.h"

Savepoint::Savepoint(wxSQLite3Database& db, const wxString& name) : m_db(db), m_name(name)
{
    m_db.Savepoint(m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        // After some errors SQLite has rolled the whole transaction back already, and the
        // savepoint with it.
        if (m_db.IsOpen() && !m_db.GetAutoCommit()) {
            m_db.Rollback(m_name);
            m_db.ReleaseSavepoint(m_name);
        }
    } catch (const wxSQLite3Exception&) {
    }
}

void Savepoint::release()
{
    m_db.ReleaseSavepoint(m_name);
    m_done = true;
}

void Savepoint::rollback()
{
    m_db.Rollback(m_name);
    m_db.ReleaseSavepoint(m_name);
    m_done = true;
}
