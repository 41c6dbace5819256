/*
 * Stores text preferences in a pref table on a connection the caller passes, and stores dates
 * there as text in one fixed format. The DBNotFound that findByPrimaryKey throws for a missing key
 * lets setValue choose insert over update and lets getDate fall back to its default.
 */
#include "storage/PrefDAO.h"

#include "storage/DAOSupport.h"
#include "storage/DBNotFound.h"

namespace {
const char* const kSelect = "SELECT value FROM pref WHERE key=?";
const char* const kInsert = "INSERT INTO pref VALUES(?,?);";
const char* const kUpdate = "UPDATE pref SET value=? WHERE key=?;";
const char* const kDateFormat = "%m/%d/%y";
} // namespace

PrefDO PrefDAO::findByPrimaryKey(const wxString& key, wxSQLite3Database& db)
{
    wxSQLite3Statement st = db.PrepareStatement(kSelect);
    st.Bind(1, key);
    wxSQLite3ResultSet rs = st.ExecuteQuery();
    // No row for the key throws DBNotFound, which setValue and getDate catch to tell a missing
    // key.
    if (!rs.NextRow())
        DAOSupport::throwNotFound();
    const wxString value = rs.GetString(0);
    // A second row for the same key gives an empty value instead of either row's.
    if (rs.NextRow())
        return PrefDO(key, wxString());
    return PrefDO(key, value);
}

bool PrefDAO::insert(const PrefDO& pref, wxSQLite3Database& db)
{
    DAOSupport::write(db, kInsert, [&](wxSQLite3Statement& st) {
        st.Bind(1, pref.getKey());
        st.Bind(2, pref.getValue());
    }, "PrefDAO::insert", true);
    return true;
}

bool PrefDAO::update(const PrefDO& pref, wxSQLite3Database& db)
{
    DAOSupport::write(db, kUpdate, [&](wxSQLite3Statement& st) {
        st.Bind(1, pref.getValue());
        st.Bind(2, pref.getKey());
    }, "PrefDAO::update", false);
    return true;
}

void PrefDAO::setValue(const wxString& key, const wxString& value, wxSQLite3Database& db)
{
    PrefDO pref(key, value);
    // Only DBNotFound counts as missing; any other error from the lookup propagates before
    // anything is written.
    bool found = true;
    try {
        findByPrimaryKey(key, db);
    } catch (const DBNotFound&) {
        found = false;
    }
    if (found)
        update(pref, db);
    else
        insert(pref, db);
}

wxString PrefDAO::formatDate(const wxDateTime& date)
{
    // An invalid date is stored as empty text, which getDate later reads back as its default.
    return date.IsValid() ? date.Format(kDateFormat) : wxString();
}

void PrefDAO::setDate(const wxString& key, const wxDateTime& date, wxSQLite3Database& db)
{
    setValue(key, formatDate(date), db);
}

wxDateTime PrefDAO::getDate(const wxString& key, const wxDateTime& def, bool insertIfMissing,
                            wxSQLite3Database& db)
{
    wxString text;
    try {
        text = findByPrimaryKey(key, db).getValue();
    } catch (const DBNotFound&) {
        if (insertIfMissing)
            insert(PrefDO(key, formatDate(def)), db);
        return def;
    }
    wxDateTime date;
    wxString::const_iterator end;
    // end must reach the end of the text, so empty text or anything after the date gives def.
    if (!text.empty() && date.ParseFormat(text, kDateFormat, &end) && end == text.end())
        return date;
    return def;
}
