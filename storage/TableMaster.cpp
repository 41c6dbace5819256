/*
 * Collects a table's columns and key names in call order, and flags the table once any
 * autoincrement key column is added.
 */
#include "storage/TableMaster.h"

TableMaster::TableMaster(const wxString& name) : m_name(name) {}

void TableMaster::addField(const wxString& name, int type, int size, bool nullable)
{
    m_fields.emplace_back(name, type, size, nullable);
    if (type == FIELD_AUTOINCREMENT_KEY)
        m_hasAutoIncrementKey = true;
}

void TableMaster::addPrimaryKey(const wxString& name)
{
    m_primaryKeys.push_back(name);
}
