#pragma once
// What the locked- and broken-database tests share: another program's lock, and a file's
// bytes read and written as they are.
#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Another program's exclusive lock on a database, held while the object lives.
class ExclusiveLock
{
public:
    explicit ExclusiveLock(const wxString& path)
    {
        m_db.Open(path);
        m_db.ExecuteUpdate("BEGIN EXCLUSIVE");
    }
    ~ExclusiveLock() { release(); }
    void release()
    {
        if (m_db.IsOpen())
            m_db.Close();
    }

private:
    wxSQLite3Database m_db;
};

// Another program reading a database: while it reads, a write can begin and go on but not
// commit (the commit meets the lock after its busy wait).
class ReadingLock
{
public:
    explicit ReadingLock(const wxString& path)
    {
        m_db.Open(path);
        m_db.ExecuteUpdate("BEGIN");
        m_db.ExecuteScalar("SELECT count(*) FROM sqlite_master");
    }
    ~ReadingLock()
    {
        if (m_db.IsOpen())
            m_db.Close();
    }

private:
    wxSQLite3Database m_db;
};
