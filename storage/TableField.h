#pragma once
#include <wx/string.h>

// Column type codes of the schema description. Codes 11 to 17 exist only for stored schema
// descriptions; GenerateSQLSQLite maps each code to its SQL text.
enum FieldType
{
    FIELD_AUTOINCREMENT_KEY = 0,
    FIELD_CHAR = 1,
    FIELD_VARCHAR = 2,
    FIELD_TEXT = 3,
    FIELD_SMALLINT = 4,
    FIELD_INTEGER = 5,
    FIELD_BIGINT = 6,
    FIELD_FLOAT = 7,
    FIELD_BOOL = 8,
    FIELD_DATE = 9,
    FIELD_DATETIME = 10,
};

// One column of a TableMaster. size matters only for FIELD_VARCHAR.
class TableField
{
public:
    TableField(const wxString& name, int type, int size, bool nullable)
        : m_name(name), m_type(type), m_size(size), m_nullable(nullable)
    {
    }
    virtual ~TableField() = default;
    TableField(const TableField&) = default;
    TableField& operator=(const TableField&) = default;
    TableField(TableField&&) = default;
    TableField& operator=(TableField&&) = default;

    const wxString& getName() const { return m_name; }
    int getType() const { return m_type; }
    int getSize() const { return m_size; }
    bool isNullable() const { return m_nullable; }

private:
    wxString m_name;
    int m_type;
    int m_size;
    bool m_nullable;
};
