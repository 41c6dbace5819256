#pragma once
#include "storage/IndexMaster.h"
#include "storage/TableMaster.h"

#include <memory>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// Turns schema descriptions into CREATE statements and runs them on an open connection.
// A failed statement is reported ("SQL Error") and answered with false; the caller decides
// whether to go on.
class GenerateSQL
{
public:
    virtual ~GenerateSQL() = default;
    virtual wxString typeName(int type, int size) const = 0;
    virtual bool createTable(const TableMaster& table, wxSQLite3Database& db);
    virtual bool createIndex(const IndexMaster& index, wxSQLite3Database& db);

    // Every dialect code gives the SQLite generator (callers pass 1).
    static std::unique_ptr<GenerateSQL> create(int dialect);
};
