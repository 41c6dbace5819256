/*
 * Static helpers that read a database file through a Connection of their own, apart from the
 * fixture's open connection. That connection is opened and closed on each call, so results show
 * only what has been committed to the file.
 */
#include "tests/storage/StorageFixture.h"

std::vector<wxString> StorageTest::schemaOf(const wxString& path)
{
    return column(path, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL "
                        "AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
}

std::vector<wxString> StorageTest::column(const wxString& path, const wxString& sql)
{
    Connection c(path);
    std::vector<wxString> out;
    wxSQLite3ResultSet rs = c.db().ExecuteQuery(sql);
    while (rs.NextRow())
        out.push_back(rs.IsNull(0) ? wxString("<null>") : rs.GetAsString(0));
    return out;
}

int StorageTest::count(const wxString& path, const wxString& sql)
{
    Connection c(path);
    return c.db().ExecuteScalar(sql);
}
