/*
 * Builds an index description: the constructor fixes the table, name and uniqueness, and addColumn
 * appends columns in the order the index will list them.
 */
#include "storage/IndexMaster.h"

IndexMaster::IndexMaster(const wxString& tableName, const wxString& indexName, bool unique)
    : m_tableName(tableName), m_indexName(indexName), m_unique(unique)
{
}

void IndexMaster::addColumn(const wxString& name)
{
    m_columns.push_back(name);
}
