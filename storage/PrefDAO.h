#pragma once
#include "storage/PrefDO.h"

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// Key/value rows of a `pref` table, in whichever file the caller has open (app.dat or a
// folder database), so every operation takes the connection.
class PrefDAO
{
public:
    // Throws DBNotFound for a missing key. Unlike the other lookups it reports nothing and lets
    // wxSQLite3Exception through (a file without a pref table).
    static PrefDO findByPrimaryKey(const wxString& key, wxSQLite3Database& db);
    static bool insert(const PrefDO& pref, wxSQLite3Database& db);
    // A key without a row changes nothing.
    static bool update(const PrefDO& pref, wxSQLite3Database& db);

    // Stores the value whether or not the key has a row yet.
    static void setValue(const wxString& key, const wxString& value, wxSQLite3Database& db);
    // Dates are stored as MM/DD/YY text.
    static void setDate(const wxString& key, const wxDateTime& date, wxSQLite3Database& db);
    // The stored date, or def when the key is missing or its text is not such a date. With
    // insertIfMissing a missing key is stored with def.
    static wxDateTime getDate(const wxString& key, const wxDateTime& def, bool insertIfMissing,
                              wxSQLite3Database& db);

    static wxString formatDate(const wxDateTime& date);
};
