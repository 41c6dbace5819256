#pragma once
#include <wx/string.h>

// One row of `tag`. Names are unique (case-sensitively) within a folder database.
class TagDO
{
public:
    TagDO() = default;
    TagDO(int id, const wxString& name)
        : m_id(id), m_name(name)
    {
    }
    virtual ~TagDO() = default;
    TagDO(const TagDO&) = default;
    TagDO& operator=(const TagDO&) = default;
    TagDO(TagDO&&) = default;
    TagDO& operator=(TagDO&&) = default;

    int getId() const { return m_id; }
    void setId(int v) { m_id = v; }
    const wxString& getName() const { return m_name; }
    void setName(const wxString& v) { m_name = v; }

private:
    int m_id = 0;
    wxString m_name;
};
