#pragma once
#include "storage/TableField.h"

#include <vector>
#include <wx/string.h>

// The description of one table: its columns in order and its key. A FIELD_AUTOINCREMENT_KEY
// column declares the key itself, so the generator then ignores the key names.
class TableMaster
{
public:
    explicit TableMaster(const wxString& name);
    virtual ~TableMaster() = default;
    TableMaster(const TableMaster&) = default;
    TableMaster& operator=(const TableMaster&) = default;
    TableMaster(TableMaster&&) = default;
    TableMaster& operator=(TableMaster&&) = default;

    void addField(const wxString& name, int type, int size, bool nullable);
    void addPrimaryKey(const wxString& name);

    const wxString& getName() const { return m_name; }
    std::vector<TableField> getFields() const { return m_fields; }
    std::vector<wxString> getPrimaryKeys() const { return m_primaryKeys; }
    bool hasAutoIncrementKey() const { return m_hasAutoIncrementKey; }

private:
    wxString m_name;
    std::vector<wxString> m_primaryKeys;
    std::vector<TableField> m_fields;
    bool m_hasAutoIncrementKey = false;
};
