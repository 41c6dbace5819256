/*
 * Defaults of the generator base: createTable and createIndex run nothing and answer true, and
 * create returns the SQLite generator whatever dialect it is given.
 */
#include "storage/GenerateSQL.h"

#include "storage/GenerateSQLSQLite.h"

bool GenerateSQL::createTable(const TableMaster&, wxSQLite3Database&)
{
    return true;
}

bool GenerateSQL::createIndex(const IndexMaster&, wxSQLite3Database&)
{
    return true;
}

std::unique_ptr<GenerateSQL> GenerateSQL::create(int)
{
    return std::make_unique<GenerateSQLSQLite>();
}
