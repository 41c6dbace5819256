#pragma once
#include <wx/string.h>

// An insert would violate a primary key or UNIQUE index. Nothing is reported to the user:
// callers that add rows which may already exist catch it and carry on.
// Deliberately unrelated to the other database exceptions: a handler for one never catches another.
class DBDupEntry
{
public:
    explicit DBDupEntry(const wxString& message) : m_message(message) {}
    virtual ~DBDupEntry() = default;
    DBDupEntry(const DBDupEntry&) = default;
    DBDupEntry& operator=(const DBDupEntry&) = default;

    const wxString& getMessage() const { return m_message; }

private:
    wxString m_message;
};
