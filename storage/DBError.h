#pragma once
#include <wx/string.h>

// A write (insert, update, remove) of a data-access class failed for a reason other than a
// duplicate key. The "SQL Error" report has already been made; the message is the wrapper's
// text without the operation name.
// Deliberately unrelated to the other database exceptions: a handler for one never catches another.
class DBError
{
public:
    explicit DBError(const wxString& message) : m_message(message) {}
    virtual ~DBError() = default;
    DBError(const DBError&) = default;
    DBError& operator=(const DBError&) = default;

    const wxString& getMessage() const { return m_message; }

private:
    wxString m_message;
};
