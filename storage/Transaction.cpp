#include "storage/Transaction.h"

Transaction::Transaction(wxSQLite3Database& db, Mode mode) : m_db(db)
{
    m_db.Begin(mode == Immediate ? WXSQLITE_TRANSACTION_IMMEDIATE : WXSQLITE_TRANSACTION_DEFAULT);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        // SQLite may already have rolled back on its own after some errors.
        if (m_db.IsOpen() && !m_db.GetAutoCommit())
            m_db.Rollback();
    } catch (const wxSQLite3Exception&) {
    }
}

void Transaction::commit()
{
    m_db.Commit();
    m_done = true;
}
