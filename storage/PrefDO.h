#pragma once
#include <wx/string.h>

// One row of a `pref` table: a preference stored as text under its key.
class PrefDO
{
public:
    PrefDO() = default;
    PrefDO(const wxString& key, const wxString& value)
        : m_key(key), m_value(value)
    {
    }
    virtual ~PrefDO() = default;
    PrefDO(const PrefDO&) = default;
    PrefDO& operator=(const PrefDO&) = default;
    PrefDO(PrefDO&&) = default;
    PrefDO& operator=(PrefDO&&) = default;

    const wxString& getKey() const { return m_key; }
    void setKey(const wxString& v) { m_key = v; }
    const wxString& getValue() const { return m_value; }
    void setValue(const wxString& v) { m_value = v; }

private:
    wxString m_key;
    wxString m_value;
};
