/*
 * Reads the update server and public key from app.dat's prefs, trimming each and using the build's
 * default when a pref is missing, blank or unreadable.
 */
#include "app/UpdateSource.h"

#include "storage/DBNotFound.h"
#include "storage/PrefDAO.h"

#include <wx/wxsqlite3.h>

UpdateSource ReadUpdateSource(wxSQLite3Database& appDb)
{
    auto pref = [&appDb](const char* key, const char* fallback) {
        wxString value;
        try {
            value = PrefDAO::findByPrimaryKey(key, appDb).getValue();
        } catch (const DBNotFound&) {
        } catch (const wxSQLite3Exception&) {
        }
        value.Trim(true).Trim(false);
        // A pref that holds only blanks counts as empty.
        return value.empty() ? wxString::FromUTF8(fallback) : value;
    };
    UpdateSource source;
    source.webServer = pref("webServer", KM_DEFAULT_WEB_SERVER);
    source.publicKey = pref("updateKey", KM_DEFAULT_UPDATE_KEY);
    return source;
}
