#pragma once
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// An open SQLite connection that lives exactly as long as this object. Opening a file that
// does not exist creates it; a failure to open throws wxSQLite3Exception.
class Connection
{
public:
    explicit Connection(const wxString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wxSQLite3Database& db() { return m_db; }

private:
    wxSQLite3Database m_db;
};
