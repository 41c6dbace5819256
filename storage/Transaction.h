#pragma once
#include <wx/wxsqlite3.h>

// Begins a transaction on construction and rolls it back on destruction unless commit() ran,
// so an exception between the two never leaves half a change behind.
class Transaction
{
public:
    // Immediate takes the write lock at once: a transaction that reads before it writes
    // then waits for another writer instead of failing on a lock it cannot upgrade, and
    // what it read stays true until it commits.
    enum Mode { Deferred, Immediate };

    explicit Transaction(wxSQLite3Database& db, Mode mode = Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    wxSQLite3Database& m_db;
    bool m_done = false;
};
