#pragma once
#include <wx/wxsqlite3.h>

// A named savepoint inside a transaction (or one of its own outside any): begins on
// construction and, unless release() or rollback() ran, is rolled back and released on
// destruction, so an exception in between undoes exactly the statements since it began
// and leaves the surrounding transaction usable.
class Savepoint
{
public:
    Savepoint(wxSQLite3Database& db, const wxString& name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the changes since the savepoint (they commit with the surrounding transaction).
    void release();
    // Undoes the changes since the savepoint and ends it; the transaction goes on.
    void rollback();

private:
    wxSQLite3Database& m_db;
    wxString m_name; // quoted for SQL
    bool m_done = false;
};
