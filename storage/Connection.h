#pragma once
#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <memory>

class StatementCache;

// An open SQLite connection that lives exactly as long as this object. A failure to open
// throws wxSQLite3Exception.
//
// Every connection waits a bounded time for a lock that another program holds (the wrapper's
// own default is a minute, which froze the window): about a second and a half, and only a
// moment while the file is known to be locked, so that each further statement does not freeze
// the window again.
class Connection
{
public:
    enum Open {
        CreateIfMissing, // a file that does not exist is made (a new database)
        MustExist        // a file that has gone is an error, never quietly made anew
    };

    explicit Connection(const wxString& path, Open open = CreateIfMissing);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wxSQLite3Database& db() { return *m_db; }
    const wxString& path() const { return m_path; }
    // The path a Connection that is open now was made with for db; empty for any other.
    static wxString pathOf(const wxSQLite3Database& db);
    // The prepared statements kept for db while its Connection (or the Keep that holds it) is
    // open; null for a database opened some other way.
    static StatementCache* statementsOf(const wxSQLite3Database& db);

    // Waits for another program's lock, in milliseconds.
    static int busyTimeout();
    static int shortBusyTimeout();
    // For tests and benchmarks that measure the waits; <= 0 restores the default.
    static void setBusyTimeout(int milliseconds);

    // While one lives, every Connection to its file made on the same thread uses its one
    // open connection instead of opening the file again: the start-up reads app.dat about a
    // dozen times. A Connection that ends with a transaction still open rolls it back, as
    // closing would. Not nested for one file.
    class Keep
    {
    public:
        // Opens the file (which must exist); throws wxSQLite3Exception as a Connection does.
        explicit Keep(const wxString& path);
        ~Keep();
        Keep(const Keep&) = delete;
        Keep& operator=(const Keep&) = delete;

    private:
        std::unique_ptr<Connection> m_connection;
    };

private:
    std::unique_ptr<wxSQLite3Database> m_own; // null while a Keep's connection is used
    std::unique_ptr<StatementCache> m_statements; // with m_own
    wxSQLite3Database* m_db = nullptr;
    wxString m_path;
};
