/*
 * Sorts SQLite failures into troubles of the database file as a whole, words them for the user,
 * and records them in StorageContext so that each is told once. noteFailure runs classifyFailure.
 * It then reports a lock or full disk only when recentlyBusy says it has not just been told; a
 * lasting trouble is stored and reported the first time. probeDatabase and folderDatabaseProblem
 * look at the file again later, so a recorded problem clears once the file is usable, and a file
 * deleted since opening is noticed.
 */
#include "storage/DatabaseTrouble.h"

#include "storage/AppServices.h"
#include "storage/Bootstrap.h"
#include "storage/Connection.h"
#include "storage/DBError.h"
#include "storage/StorageContext.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/wxsqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class FileState { Missing, Empty, NotAFile, Present };

FileState fileState(const wxString& path)
{
    struct stat st;
    // Any stat failure counts as Missing, including a lack of permission on a directory in the
    // path.
    if (::stat(path.fn_str(), &st) != 0)
        return FileState::Missing;
    if (!S_ISREG(st.st_mode))
        return FileState::NotAFile;
    return st.st_size == 0 ? FileState::Empty : FileState::Present;
}

wxString directoryOf(const wxString& path)
{
    // BeforeLast gives an empty string for "/app.dat", so the root is used instead;
    // "/data/app.dat" gives "/data".
    const wxString dir = path.BeforeLast('/');
    return dir.empty() ? wxString("/") : dir;
}

} // namespace

DatabaseTrouble classifyFailure(const wxSQLite3Exception& e, const wxString& path)
{
    switch (e.GetErrorCode()) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseTrouble::Busy;
    case SQLITE_FULL:
        return DatabaseTrouble::Full;
    case SQLITE_READONLY:
        return DatabaseTrouble::ReadOnly;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DatabaseTrouble::Broken;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // A file that stat cannot find counts as Gone; with no path known, or with the file still
        // there, the same codes give Unreachable.
        return !path.empty() && fileState(path) == FileState::Missing ? DatabaseTrouble::Gone
                                                                       : DatabaseTrouble::Unreachable;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return DatabaseTrouble::Unreachable;
    case SQLITE_ERROR:
        // A file deleted under us and made again, empty, by a connection that was allowed to
        // create it: its tables are "missing" although nothing is wrong with any statement.
        if (!path.empty() && e.GetMessage().Contains("no such table")) {
            const FileState state = fileState(path);
            // A present, non-empty file that lacks the table is left to the statement (None).
            if (state == FileState::Missing || state == FileState::Empty)
                return DatabaseTrouble::Gone;
        }
        return DatabaseTrouble::None;
    default:
        return DatabaseTrouble::None;
    }
}

wxString describeTrouble(DatabaseTrouble trouble, const wxString& path, const wxString& detail)
{
    // Only the Broken and Unreachable texts carry the detail: "disk I/O error" is added as a blank
    // line followed by "(disk I/O error)".
    const wxString details = detail.empty() ? wxString() : "\n\n(" + detail + ")";
    switch (trouble) {
    case DatabaseTrouble::None:
        return detail;
    case DatabaseTrouble::Busy:
        return wxString::Format(_("The database \"%s\" is locked by another program.\n\n"
                                "Kestrelmoor goes on as soon as the file is free. Descriptions and tags you change "
                                "in a file's details or Properties meanwhile are kept and saved then; anything else that could "
                                "not be saved is said. Close the other program, or wait until it has finished."),
                                path);
    case DatabaseTrouble::Full:
        return wxString::Format(_("There is no space left on the disk that holds the database \"%s\".\n\n"
                                "Free some space on that disk. Descriptions and tags you change in a file's "
                                "details or Properties are kept and saved as soon as there is room; anything else that could "
                                "not be saved is said."),
                                path);
    case DatabaseTrouble::ReadOnly:
        return wxString::Format(_("The database \"%s\" is read-only, so nothing can be saved in it.\n\n"
                                "Make the file and its directory writable (for example with chmod u+w), then "
                                "open the folder again."),
                                path);
    case DatabaseTrouble::Broken:
        return wxString::Format(_("The file \"%s\" is not a usable Kestrelmoor database: it is damaged, cut "
                                "short or not a database at all. It has been left as it is.\n\n"
                                "Put back a copy from a backup, or move the file elsewhere to let Kestrelmoor "
                                "start a new, empty database the next time the folder is opened.%s"),
                                path, details);
    case DatabaseTrouble::Gone:
        return wxString::Format(_("The database \"%s\" has disappeared while Kestrelmoor was running.\n\n"
                                "Put it back from a backup to see the folder's descriptions and tags again, or "
                                "open the folder again to start a new, empty database."),
                                path);
    case DatabaseTrouble::Unreachable:
        return wxString::Format(_("Kestrelmoor cannot open the database \"%s\".\n\n"
                                "Check that the file and its directory can be read and written.%s"),
                                path, details);
    }
    return detail;
}

wxString databasePathOf(wxSQLite3Database& db)
{
    // SQLite resolves symbolic links in the name; problems are kept under the name the
    // program knows the file by, the one its connection was opened with.
    const wxString known = Connection::pathOf(db);
    if (!known.empty())
        return known;
    // A database not opened through Connection falls back to SQLite's own name for its main
    // database; any wrapper failure leaves the name empty.
    wxString name;
    try {
        if (db.IsOpen())
            name = db.GetDatabaseFilename("main");
    } catch (const wxSQLite3Exception&) {
    }
    return name;
}

bool looksLikeForeignFile(const wxString& path)
{
    if (fileState(path) != FileState::Present)
        return false;
    wxFFile f(path, "rb");
    if (!f.IsOpened())
        return false;
    char header[16] = {};
    const size_t n = f.Read(header, sizeof header);
    // A file shorter than 16 bytes is foreign; otherwise its first 16 bytes must equal the 15
    // letters of the literal plus its terminating zero byte, the header of every SQLite database.
    return n < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0;
}

DatabaseTrouble probeDatabase(const wxString& path, bool thorough, wxString* detail)
{
    switch (fileState(path)) {
    case FileState::Missing:
    case FileState::Empty:
        return DatabaseTrouble::Gone;
    case FileState::NotAFile:
        if (detail)
            *detail = _("it is not a file");
        return DatabaseTrouble::Unreachable;
    case FileState::Present:
        break;
    }
    if (looksLikeForeignFile(path))
        return DatabaseTrouble::Broken;
    try {
        Connection c(path, Connection::MustExist);
        wxSQLite3Database& db = c.db();
        // A short wait, so that probing a file another program has locked does not freeze the
        // window; the lock then shows as Busy.
        db.SetBusyTimeout(Connection::shortBusyTimeout());
        // Reading the pref table proves that the file opens, is a database and has our tables; a
        // missing table throws SQLITE_ERROR, which becomes Broken below.
        db.ExecuteScalar("SELECT count(*) FROM pref");
        if (thorough) {
            // quick_check(1) stops at the first problem and returns it as its one row, or else the
            // single word "ok".
            const wxString verdict = db.ExecuteQuery("PRAGMA quick_check(1)").GetAsString(0);
            if (verdict != "ok") {
                if (detail)
                    *detail = verdict;
                return DatabaseTrouble::Broken;
            }
        }
        if (db.IsReadOnly("main"))
            return DatabaseTrouble::ReadOnly;
    } catch (const wxSQLite3Exception& e) {
        if (detail)
            *detail = e.GetMessage();
        const DatabaseTrouble t = classifyFailure(e, path);
        // A database without the tables of ours is not one of ours.
        return t == DatabaseTrouble::None ? DatabaseTrouble::Broken : t;
    }
    // The journal of every write is made beside the file.
    if (::access(directoryOf(path).fn_str(), W_OK) != 0)
        return DatabaseTrouble::ReadOnly;
    return DatabaseTrouble::None;
}

bool isFreeForWriting(const wxString& path)
{
    try {
        Connection c(path, Connection::MustExist);
        // Asked every second while the file is locked: it must not hold up the window at all.
        c.db().SetBusyTimeout(0);
        // BEGIN IMMEDIATE takes the write lock at once, so it succeeds only when no other
        // connection holds that lock; the rollback releases it and leaves the file unchanged.
        c.db().Begin(WXSQLITE_TRANSACTION_IMMEDIATE);
        c.db().Rollback();
        return true;
    } catch (const wxSQLite3Exception&) {
        return false;
    }
}

DatabaseTrouble noteFailure(const wxSQLite3Exception& e, const wxString& path)
{
    const DatabaseTrouble t = classifyFailure(e, path);
    if (t == DatabaseTrouble::None)
        return t;
    if (isTransient(t)) {
        // noteBusy runs on every failure, so a run of lock failures is told once: of two in a row,
        // the first is reported and the second stays silent.
        const bool told = StorageContext::recentlyBusy(path);
        StorageContext::noteBusy(path);
        if (!told)
            Services::reportProblem(describeTrouble(t, path), Services::kInUseCaption);
        return t;
    }
    // A lasting trouble is stored and reported only on its first failure; later failures return
    // the trouble without another report and keep the first text.
    if (StorageContext::databaseProblem(path).empty()) {
        const wxString text = describeTrouble(t, path, e.GetMessage());
        StorageContext::setDatabaseProblem(path, text, false);
        Services::reportProblem(text, Services::kUnavailableCaption);
    }
    return t;
}

wxString noteFolderLoadFailure(const wxSQLite3Exception& e, const wxString& path, const char* operation)
{
    const DatabaseTrouble trouble = noteFailure(e, path);
    // A failure of the statement itself gets the usual report and no folder problem (empty text).
    if (trouble == DatabaseTrouble::None) {
        Services::report(e.GetMessage() + " on " + operation);
        return wxString();
    }
    // noteFailure stores no lock or full disk, so one is recorded here as transient to give the
    // folder a text to show.
    if (isTransient(trouble))
        StorageContext::setDatabaseProblem(path, describeTrouble(trouble, path), true);
    return StorageContext::databaseProblem(path);
}

wxString folderDatabaseProblem(const wxString& path)
{
    if (path.empty())
        return wxString();
    const wxString known = StorageContext::databaseProblem(path);
    if (known.empty()) {
        // Fine when the folder was opened: only a file deleted since needs looking at here.
        const FileState state = fileState(path);
        // A file that is merely present is not opened here; only a missing or emptied one is told,
        // once, and recorded as lasting.
        if (state != FileState::Missing && state != FileState::Empty)
            return wxString();
        const wxString text = describeTrouble(DatabaseTrouble::Gone, path);
        StorageContext::setDatabaseProblem(path, text, false);
        Services::reportProblem(text, Services::kUnavailableCaption);
        return text;
    }

    // The user may have put it right (or the other program let go of its lock).
    wxString detail;
    DatabaseTrouble t = probeDatabase(path, false, &detail);
    if (t == DatabaseTrouble::None) {
        StorageContext::clearDatabaseProblem(path);
        StorageContext::forgetBusy(path);
        // A file that was locked when the folder was opened has not been checked yet.
        try {
            Services::HoldProblemReports hold;
            // Its result is ignored; a failure to raise or build the schema comes back as one of
            // the exceptions below.
            checkFolderDatabase(path);
            return wxString();
        } catch (const wxSQLite3Exception& e) {
            detail = e.GetMessage();
            t = classifyFailure(e, path);
            // The probe has just passed, so a failure with no file-level code means the file still
            // cannot be used as ours.
            if (t == DatabaseTrouble::None)
                t = DatabaseTrouble::Broken;
        } catch (const DBError& e) {
            // Raising the version failed; the data layer has recorded why.
            const wxString recorded = StorageContext::databaseProblem(path);
            // A problem the data layer recorded is returned unchanged rather than overwritten.
            if (!recorded.empty())
                return recorded;
            detail = e.getMessage();
            t = DatabaseTrouble::Unreachable;
        }
    }
    const wxString text = describeTrouble(t, path, detail);
    // Stored with isTransient's verdict, replacing the earlier text, so the next call probes again
    // and shows the latest wording.
    StorageContext::setDatabaseProblem(path, text, isTransient(t));
    return text;
}
