/*
 * Checks whether a folder directory and its database can be used before their files are listed,
 * and marks the rows of a database that a new folder record takes over. folderUnavailableReason
 * tests the directory with stat and access, then defers to folderDatabaseProblem;
 * unmountedFolderReason compares the directory's device now with one that folderDevice returned
 * earlier. The kept-rows mark lives under one pref key: keepRowsOfExistingDatabase writes it,
 * keptRowsUpTo reads it and stopKeepingRows deletes it.
 */
#include "filelist/FolderChecks.h"

#include "storage/Connection.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DBNotFound.h"
#include "storage/PrefDAO.h"

#include <wx/translation.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wxsqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder database's pref that marks the rows taken over with it.
const char* const kKeepRowsKey = "keepRowsUpTo";

} // namespace

wxString folderUnavailableReason(const wxString& folderPath, const wxString& databasePath)
{
    wxString path = folderPath;
    // Trailing slashes go, but a lone "/" stays, so "/data/" becomes "/data" and the root is still
    // "/".
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    if (path.empty())
        return _("No folder directory is set.");
    struct stat st;
    wxString why;
    // stat follows links, so a link to a directory counts as a directory; errno gives the reason
    // text.
    if (::stat(path.fn_str(), &st) != 0)
        why = wxSysErrorMsgStr(errno);
    else if (!S_ISDIR(st.st_mode))
        why = _("it is not a directory");
    else if (::access(path.fn_str(), R_OK | X_OK) != 0)
        why = wxSysErrorMsgStr(errno);
    if (!why.empty())
        return wxString::Format(_("The folder directory \"%s\" is not available: %s."), path, why);
    // A folder's files are only shown with its database: one that is locked, damaged or gone
    // makes the folder unavailable too, rather than empty.
    return folderDatabaseProblem(databasePath);
}

wxString unavailableFolderMessage(const wxString& reason)
{
    return reason + _("\n\nIts files are not listed until this is put right; their descriptions "
                    "and tags are kept. The other folders can be used as usual.");
}

namespace {

wxString withoutSlash(const wxString& folderPath)
{
    wxString path = folderPath;
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

bool isEmptyDirectory(const wxString& path)
{
    DIR* dir = ::opendir(path.fn_str());
    if (!dir)
        return false;
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        // Only "." and ".." are passed over; any other entry, a hidden one too, makes the
        // directory non-empty. A directory that cannot be opened counts as not empty.
        if (!(n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

} // namespace

std::uint64_t folderDevice(const wxString& folderPath)
{
    struct stat st;
    if (::stat(withoutSlash(folderPath).fn_str(), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.st_dev);
}

wxString unmountedFolderReason(const wxString& folderPath, std::uint64_t lastDevice)
{
    const wxString path = withoutSlash(folderPath);
    struct stat st, parent;
    // No reason when no device was recorded, the path cannot be reached, or the device is
    // unchanged.
    if (lastDevice == 0 || ::stat(path.fn_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_dev) == lastDevice)
        return wxString();
    // Example: recorded device 2049, now 2050, the same device as "..", and empty: a bare mount
    // point, so reported as unmounted.
    if (::stat((path + "/..").fn_str(), &parent) != 0 || parent.st_dev != st.st_dev || !isEmptyDirectory(path))
        return wxString();
    return wxString::Format(_("The folder directory \"%s\" is not available: the drive it is on is not mounted."),
                            path);
}

void keepRowsOfExistingDatabase(const wxString& databasePath)
{
    // Opening a file that does not exist would create it.
    if (!wxFileName::FileExists(databasePath))
        return;
    try {
        Connection c(databasePath);
        wxSQLite3Database& db = c.db();
        // coalesce makes an empty table give 0, which is never above the mark, so nothing is
        // written.
        const int highest = db.ExecuteScalar("SELECT coalesce(max(id), 0) FROM document");
        // The mark only rises; a higher one already stored stays.
        if (highest > keptRowsUpTo(db))
            PrefDAO::setValue(kKeepRowsKey, wxString::Format("%d", highest), db);
    } catch (const wxSQLite3Exception&) {
        // Not a folder database (yet): nothing in it to keep. Selecting the folder builds or
        // reports it.
    }
}

int keptRowsUpTo(wxSQLite3Database& db)
{
    try {
        // atoi gives 0 for text that is not a number, the same as no pref.
        return std::atoi(PrefDAO::findByPrimaryKey(kKeepRowsKey, db).getValue().utf8_str().data());
    } catch (const DBNotFound&) {
        return 0;
    }
}

void stopKeepingRows(wxSQLite3Database& db)
{
    wxSQLite3Statement st = db.PrepareStatement("DELETE FROM pref WHERE key = ?");
    st.Bind(1, kKeepRowsKey);
    st.ExecuteUpdate();
}
