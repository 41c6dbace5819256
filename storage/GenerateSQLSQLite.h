#pragma once
#include "storage/GenerateSQL.h"

// The SQLite dialect. Stateless. The statement builders are public so the exact texts can be
// checked without a database.
class GenerateSQLSQLite : public GenerateSQL
{
public:
    wxString typeName(int type, int size) const override;
    bool createTable(const TableMaster& table, wxSQLite3Database& db) override;
    bool createIndex(const IndexMaster& index, wxSQLite3Database& db) override;

    wxString tableStatement(const TableMaster& table) const;
    wxString indexStatement(const IndexMaster& index) const;
};
