/*
 * Builds CREATE TABLE and CREATE INDEX texts for SQLite from TableMaster and IndexMaster
 * descriptions and runs each on the given connection. A statement that fails is reported through
 * Services::report and answered with false rather than thrown.
 */
#include "storage/GenerateSQLSQLite.h"

#include "storage/AppServices.h"

namespace {
// Joins with ", ": {"a","b"} gives "a, b"; an empty list gives an empty text.
wxString join(const std::vector<wxString>& names)
{
    wxString out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            out += ", ";
        out += names[i];
    }
    return out;
}

bool execute(const wxString& sql, wxSQLite3Database& db)
{
    try {
        db.ExecuteUpdate(sql);
        return true;
    } catch (const wxSQLite3Exception& e) {
        Services::report(e.GetMessage());
        return false;
    }
}
} // namespace

// Maps a field's type code to SQLite's column text; size is read only for code 2, so 2 with size
// 40 gives "VARCHAR(40)". A code not listed gives the text "unknown type", which then goes into
// the statement.
wxString GenerateSQLSQLite::typeName(int type, int size) const
{
    switch (type) {
    case 0: return "INTEGER PRIMARY KEY AUTOINCREMENT";
    case 1: return "CHAR";
    case 2: return wxString::Format("VARCHAR(%d)", size);
    case 3: return "TEXT";
    case 4: return "SMALLINT";
    case 5: return "INTEGER";
    case 6: return "BIGINT";
    case 7: return "FLOAT";
    case 8: return "BOOL";
    case 9:
    case 11:
    case 12: return "DATE";
    case 10:
    case 13:
    case 14:
    case 17: return "DATETIME";
    case 15: return "INTEGER";
    default: return "unknown type";
    }
}

// A field gets " NOT NULL" when it is not nullable; a table with keys a and b and no
// auto-increment key ends in ", PRIMARY KEY(a, b))".
wxString GenerateSQLSQLite::tableStatement(const TableMaster& table) const
{
    wxString sql = "create table " + table.getName() + " (";
    const std::vector<TableField> fields = table.getFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const TableField& f = fields[i];
        if (i)
            sql += ", ";
        sql += f.getName() + " " + typeName(f.getType(), f.getSize());
        if (!f.isNullable())
            sql += " NOT NULL";
    }
    const std::vector<wxString> keys = table.getPrimaryKeys();
    if (!table.hasAutoIncrementKey() && !keys.empty())
        sql += ", PRIMARY KEY(" + join(keys) + ")";
    return sql + ")";
}

// A unique index idx on table t over columns a and b gives "CREATE UNIQUE INDEX idx ON t (a, b)".
wxString GenerateSQLSQLite::indexStatement(const IndexMaster& index) const
{
    return wxString("CREATE ") + (index.isUnique() ? "UNIQUE " : "") + "INDEX " +
           index.getIndexName() + " ON " + index.getTableName() + " (" + join(index.getColumns()) +
           ")";
}

bool GenerateSQLSQLite::createTable(const TableMaster& table, wxSQLite3Database& db)
{
    return execute(tableStatement(table), db);
}

bool GenerateSQLSQLite::createIndex(const IndexMaster& index, wxSQLite3Database& db)
{
    return execute(indexStatement(index), db);
}
