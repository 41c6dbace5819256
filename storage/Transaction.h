#pragma once
#include <wx/wxsqlite3.h>

// Begins a transaction on construction and rolls it back on destruction unless commit() ran,
// so an exception between the two never leaves half a change behind.
class Transaction
{
public:
    explicit Transaction(wxSQLite3Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    wxSQLite3Database& m_db;
    bool m_done = false;
};
