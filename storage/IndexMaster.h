/*
 * Describes one index for the SQL generators: a table, an index name, a unique flag and an ordered
 * list of columns that addColumn grows. GenerateSQLSQLite::indexStatement joins the columns with
 * commas in that order.
 */
#pragma once
#include <vector>
#include <wx/string.h>

// The description of one index on one table.
class IndexMaster
{
public:
    IndexMaster(const wxString& tableName, const wxString& indexName, bool unique);
    virtual ~IndexMaster() = default;
    IndexMaster(const IndexMaster&) = default;
    IndexMaster& operator=(const IndexMaster&) = default;
    IndexMaster(IndexMaster&&) = default;
    IndexMaster& operator=(IndexMaster&&) = default;

    void addColumn(const wxString& name);

    const wxString& getTableName() const { return m_tableName; }
    const wxString& getIndexName() const { return m_indexName; }
    bool isUnique() const { return m_unique; }
    // Returns a copy, so changing the returned vector leaves the index's columns as they are.
    std::vector<wxString> getColumns() const { return m_columns; }

private:
    wxString m_tableName;
    wxString m_indexName;
    bool m_unique;
    std::vector<wxString> m_columns;
};
