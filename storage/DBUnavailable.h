#pragma once
#include "storage/DBError.h"

// A write failed because its database file cannot be used now (locked by another program, a
// full disk, read-only, damaged or gone) rather than because of the statement. The user has
// been told once, naming the file; the message is that text. A DBError, so every handler of
// failed writes treats it as one.
class DBUnavailable : public DBError
{
public:
    DBUnavailable(const wxString& message, bool transient) : DBError(message), m_transient(transient) {}

    // A lock or a full disk: the same write may succeed later.
    bool transient() const { return m_transient; }

private:
    bool m_transient;
};
