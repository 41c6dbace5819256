#pragma once
#include <wx/string.h>

// A single-row lookup found no row. Callers that expect a missing row catch it.
// Deliberately unrelated to the other database exceptions: a handler for one never catches another.
class DBNotFound
{
public:
    explicit DBNotFound(const wxString& message) : m_message(message) {}
    virtual ~DBNotFound() = default;
    DBNotFound(const DBNotFound&) = default;
    DBNotFound& operator=(const DBNotFound&) = default;

    const wxString& getMessage() const { return m_message; }

private:
    wxString m_message;
};
