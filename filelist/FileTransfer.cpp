#include "filelist/FileTransfer.h"

#include "filelist/FileCommands.h"
#include "filelist/FileOps.h"
#include "filelist/FolderModel.h"
#include "platform/PathBytes.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/Connection.h"
#include "storage/DAOSupport.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/StorageContext.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagResults.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kSavepoint = "km_transfer_file";

wxString withoutTrailingSlash(wxString path)
{
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

wxString lastComponent(const wxString& path)
{
    return withoutTrailingSlash(path).AfterLast('/');
}

bool lstatOf(const wxString& path, struct stat& st)
{
    return ::lstat(path.fn_str(), &st) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

wxString sysError(int err)
{
    return wxSysErrorMsgStr(err);
}

// The path with every link resolved where it exists; otherwise as written, without a
// trailing "/".
wxString canonical(const wxString& path)
{
    char buf[PATH_MAX];
    if (::realpath(path.fn_str(), buf))
        return wxString(buf, *wxConvFileName);
    return withoutTrailingSlash(path);
}

// A name for a file that is still being written in dir; hidden, so it does not stand out
// should the program die half way, and short, so that it fits whatever the final name.
wxString temporaryName(const wxString& dir)
{
    static std::atomic<unsigned> counter{0};
    const unsigned long long r = (static_cast<unsigned long long>(::getpid()) << 32)
                                 ^ static_cast<unsigned long long>(wxGetUTCTimeMillis().GetValue())
                                 ^ (static_cast<unsigned long long>(++counter) * 0x9E3779B97F4A7C15ull);
    return dir + wxString::Format(".kestrelmoor-%012llx", r & 0xFFFFFFFFFFFFull);
}

// Creates a new, empty file in dir (never an existing one); -1 with errno on failure.
int createTemporary(const wxString& dir, mode_t mode, wxString& tmpPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpPath = temporaryName(dir);
        const int fd = ::open(tmpPath.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the copies just placed in the folder durable, with their names: each file's data,
// then the folder itself. Writeback of each copy was started when it was written, so
// these waits are short.
int syncCopies(const wxString& dir, const std::vector<wxString>& files)
{
    for (const wxString& f : files) {
        const int fd = ::open(f.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return errno;
        const int err = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (err)
            return err;
    }
    const int fd = ::open(dir.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

// Closes a file being written; a late write error (full disk on some file systems) shows here.
bool closeChecked(int fd)
{
    return ::close(fd) == 0 || errno == EINTR;
}

// A copy of a file written into the folder under a temporary name, to be renamed into place
// (place) once the file's row is ready; until then nothing at the target changes. Removed
// again when it goes without having been placed.
class TemporaryCopy
{
public:
    TemporaryCopy() = default;
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    ~TemporaryCopy()
    {
        if (!m_path.empty())
            ::unlink(m_path.fn_str());
    }

    // Copies the regular file src (a link is followed to it) in full, with its permissions
    // and modification time. Empty on success, else why it failed.
    // `durable`: synced at once (a replace); `flushSoon`: writeback starts at once (a move,
    // whose sources go once every copy has been synced).
    wxString write(const wxString& src, const wxString& folder, bool durable, bool flushSoon)
    {
        // O_NONBLOCK: opening a FIFO must not hang the program; it is refused below anyway.
        const int in = ::open(src.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (in < 0)
            return sysError(errno);
        struct stat st;
        if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(in);
            return "it is not a regular file";
        }

        const int out = createTemporary(folder, 0600, m_path);
        if (out < 0) {
            const int err = errno;
            ::close(in);
            m_path.clear();
            return sysError(err);
        }

        int err = 0;
        std::string buffer(256 * 1024, '\0');
        for (;;) {
            const ssize_t n = ::read(in, &buffer[0], buffer.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                break;
            }
            if (n == 0)
                break;
            if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
                err = errno;
                break;
            }
        }
        ::close(in);
        if (!err) {
            ::fchmod(out, st.st_mode & 0777);
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(out, times);
            if (durable) {
                if (::fsync(out) != 0)
                    err = errno;
                m_synced = !err;
            } else if (flushSoon) {
                ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
            }
        }
        if (!closeChecked(out) && !err)
            err = errno;
        if (err) {
            ::unlink(m_path.fn_str());
            m_path.clear();
            return sysError(err);
        }
        return wxString();
    }

    // Renames the copy to target: 0, or the errno (the copy stays for another try). Without
    // `replace` a file that took the name meanwhile is never overwritten (EEXIST). A copy
    // that replaces a file is on disk before the old one goes.
    int place(const wxString& target, bool replace)
    {
        if (replace && !m_synced) {
            const int fd = ::open(m_path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return errno;
            const int err = ::fsync(fd) == 0 ? 0 : errno;
            ::close(fd);
            if (err)
                return err;
            m_synced = true;
        }
        const int err = renameInFolder(m_path, target, replace);
        if (!err)
            m_path.clear();
        return err;
    }

private:
    wxString m_path;
    bool m_synced = false;
};

void listTree(const wxString& dir, std::vector<wxString>& files, std::vector<wxString>* unreadable)
{
    DIR* d = ::opendir(dir.fn_str());
    if (!d) {
        if (unreadable)
            unreadable->push_back(dir);
        return;
    }
    struct Entry
    {
        wxString name;
        bool directory;
    };
    std::vector<Entry> entries;
    bool badName = false;
    const wxString prefix = dir.EndsWith("/") ? dir : dir + "/";
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno)
                badName = true;
            break;
        }
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        const wxString name(n, *wxConvFileName);
        // A name that cannot be turned into text and back cannot be copied under its own name.
        if (name.empty() || std::strcmp(name.fn_str(), n) != 0) {
            badName = true;
            continue;
        }
        struct stat st;
        if (::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        entries.push_back({name, S_ISDIR(st.st_mode)});
    }
    ::closedir(d);
    if (badName && unreadable)
        unreadable->push_back(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& e : entries) {
        if (e.directory)
            listTree(prefix + e.name, files, unreadable);
        else
            files.push_back(prefix + e.name);
    }
}

// The documents of a name (normally one; more when rows were doubled by an earlier fault).
std::vector<int> documentsNamed(const wxString& name, wxSQLite3Database& db)
{
    std::vector<int> ids;
    try {
        const DocumentDO doc = DocumentDAOBase::findByName(name, db);
        if (doc.getId() != 0)
            return {doc.getId()};
    } catch (const DBNotFound&) {
        return ids;
    }
    for (const DocumentDO& doc : DocumentDAOBase::findAll(db))
        if (doc.getName() == name)
            ids.push_back(doc.getId());
    return ids;
}

bool holdsProtected(const wxString& dir, const std::vector<wxString>& protectedDirectories)
{
    for (const wxString& p : protectedDirectories)
        if (!p.empty() && isSameOrInside(p, dir))
            return true;
    return false;
}

bool removeTree(const wxString& dir, const std::function<void(const wxString&)>& report)
{
    std::vector<std::pair<wxString, bool>> entries;
    if (DIR* d = ::opendir(dir.fn_str())) {
        while (const dirent* e = ::readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            struct stat st;
            const bool isDir = ::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            entries.emplace_back(dir + "/" + wxString(n, *wxConvFileName), isDir);
        }
        ::closedir(d);
    } else {
        report(wxString::Format("Could not read the directory %s: %s", dir, sysError(errno)));
    }
    for (const auto& [full, isDir] : entries) {
        if (isDir) {
            removeTree(full, report);
        } else if (::unlink(full.fn_str()) != 0) {
            // unlink removes a link itself, never what it points to.
            report(wxString::Format("Could not delete the file %s: %s", full, sysError(errno)));
        }
    }
    if (::rmdir(dir.fn_str()) != 0) {
        report("Could not remove directory " + dir);
        return false;
    }
    return true;
}

} // namespace

bool isSameOrInside(const wxString& path, const wxString& dir)
{
    const wxString p = canonical(path);
    const wxString d = canonical(dir);
    if (d == "/")
        return true;
    return p == d || p.StartsWith(d + "/");
}

TransferTarget transferTargetFor(const wxString& folderPath, const wxString& baseDirectory)
{
    TransferTarget target;
    target.folderPath = folderPath.EndsWith("/") ? folderPath : folderPath + "/";
    target.protectedDirectories = {"/", wxGetHomeDir(), withoutTrailingSlash(baseDirectory),
                                   withoutTrailingSlash(folderPath)};
    const wxString base = baseDirectory.EndsWith("/") ? baseDirectory : baseDirectory + "/";
    for (const AccountDO& folder : AccountDAOBase::findAll())
        if (!folder.getName().empty())
            target.protectedDirectories.push_back(base + folder.getName());
    for (const wxString& database : {StorageContext::appDatabasePath(), StorageContext::folderDatabasePath()}) {
        const wxString dir = database.BeforeLast('/');
        if (!dir.empty()) {
            target.ownDataDirectories.push_back(dir);
            target.protectedDirectories.push_back(dir);
        }
    }
    return target;
}

std::vector<wxString> expandDroppedPaths(const std::vector<wxString>& paths, std::vector<wxString>* unreadable)
{
    std::vector<wxString> files;
    for (const wxString& path : paths) {
        if (isRealDirectory(path))
            listTree(withoutTrailingSlash(path), files, unreadable);
        else
            files.push_back(path);
    }
    return files;
}

wxString formatReplaceDate(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return "Not available";
    return dt.Format("%A, %B %d, %Y, %I:%M:%S %p");
}

wxString longReplaceQuestion(const wxString& fileName, const FileFacts& existing, const FileFacts& incoming)
{
    return "The folder contains a file named " + fileName + "\n\nWould you like to replace the existing file\n\n"
           + formatListSize(existing.size) + "\nmodified: " + formatReplaceDate(existing.modified)
           + "\n\nwith this one?\n\n" + formatListSize(incoming.size) + "\nmodified: "
           + formatReplaceDate(incoming.modified);
}

std::optional<FileFacts> fileFacts(const wxString& path)
{
    struct stat st;
    if (::stat(path.fn_str(), &st) != 0 && !lstatOf(path, st))
        return std::nullopt;
    FileFacts facts;
    facts.size = static_cast<std::uint64_t>(st.st_size);
    facts.modified = wxDateTime(static_cast<time_t>(st.st_mtime));
    return facts;
}

// ---- FileTransfer ----

FileTransfer::FileTransfer(const wxString& folderPath, TransferQuestions& questions)
    : m_folderPath(folderPath.EndsWith("/") ? folderPath : folderPath + "/"), m_questions(questions)
{
}

FileTransfer::~FileTransfer()
{
    // Work not committed by now belongs to a batch that failed: it is rolled back.
    m_transaction.reset();
    m_connection.reset();
}

wxSQLite3Database& FileTransfer::db()
{
    if (!m_connection)
        m_connection = DAOSupport::openForWrite(StorageContext::folderDatabasePath(), "FileTransfer::transferFile");
    if (!m_transaction) {
        try {
            // The write lock from the start: a reload that begins meanwhile waits until the
            // files of this transaction are in place and their rows written, and sees both.
            m_transaction = std::make_unique<Transaction>(m_connection->db(), Transaction::Immediate);
            m_transactionStart = std::chrono::steady_clock::now();
        } catch (const wxSQLite3Exception& e) {
            DAOSupport::failWrite(e, "FileTransfer::transferFile", false);
        }
    }
    return m_connection->db();
}

void FileTransfer::commitPending()
{
    if (!m_transaction)
        return;
    std::unique_ptr<Transaction> t = std::move(m_transaction);
    try {
        t->commit();
    } catch (const wxSQLite3Exception& e) {
        DAOSupport::failWrite(e, "FileTransfer::transferFiles", false);
    }
}

void FileTransfer::rollbackPending()
{
    m_transaction.reset();
}

bool FileTransfer::transferFiles(const std::vector<wxString>& paths, int tagId, bool move)
{
    m_applyToRest = false;
    m_savedResults.reset();
    m_inBatch = true;
    bool result = true;
    const bool several = paths.size() > 1;
    try {
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!transferFile(paths[i], tagId, several, move))
                result = false;
            if (!m_applyToRest || i + 1 >= paths.size())
                continue;
            const auto now = std::chrono::steady_clock::now();
            // The files of the unattended rest are written in groups; a group is closed
            // before the progress report, which may run the event loop (a reload there must
            // not wait for our lock), and before it holds the lock for long.
            if (m_transaction && now - m_transactionStart >= kLongestGroup)
                commitPending();
            if (now - m_lastReport >= kReportInterval) {
                commitPending();
                m_lastReport = now;
                if (!m_questions.progress(i + 1, paths.size())) {
                    result = false;
                    break;
                }
            }
        }
        commitPending();
    } catch (const DBError&) {
        // Storage has told the user. What the earlier files of the batch wrote is kept
        // when the database still takes it; the files not reached stay where they are.
        result = false;
        try {
            commitPending();
        } catch (const DBError&) {
            rollbackPending();
        }
    }
    // The copies are in the folder whatever the database did: their sources can go.
    deleteMovedSources();
    m_inBatch = false;
    m_savedResults.reset();
    return result;
}

bool FileTransfer::askReplace(const wxString& name, const wxString& target, const wxString& path)
{
    // Nothing may wait for our lock while the user thinks.
    commitPending();
    const std::optional<FileFacts> was = fileFacts(target);
    const std::optional<FileFacts> comes = fileFacts(path);
    return m_questions.askYesNo(longReplaceQuestion(name, was.value_or(FileFacts()), comes.value_or(FileFacts())),
                                kReplaceCaption);
}

bool FileTransfer::transferFile(const wxString& path, int tagId, bool several, bool move)
{
    const wxString name = lastComponent(path);
    struct stat link;
    if (name.empty() || name == "/" || !lstatOf(path, link)) {
        m_questions.error(wxString::Format("\"%s\" is no longer there; it was not imported.", path));
        return false;
    }
    struct stat src;
    if (::stat(path.fn_str(), &src) != 0 || !S_ISREG(src.st_mode)) {
        wxString what = "is not a regular file";
        if (S_ISDIR(link.st_mode))
            what = "is a folder";
        else if (S_ISLNK(link.st_mode))
            what = ::stat(path.fn_str(), &src) == 0 ? "is a link to a folder" : "is a link to nothing";
        m_questions.error(wxString::Format("\"%s\" %s; it was not imported and stays where it is.", path, what));
        return false;
    }

    // The name becomes an entry of the folder: checked on the bytes that reach the disk.
    if (PathBytes::CheckName(name) != PathBytes::NameFault::None || !PathBytes::RoundTrips(path)) {
        m_questions.error(unusablePathMessage(path));
        return false;
    }
    const wxString target = m_folderPath + name;
    struct stat existing;
    bool replace = lstatOf(target, existing);
    if (replace) {
        struct stat resolved;
        if (sameFile(existing, src) || (::stat(target.fn_str(), &resolved) == 0 && sameFile(resolved, src)
                                        && S_ISLNK(existing.st_mode))) {
            // Dropped from the folder itself: it is already here, and must not be
            // deleted as a moved source.
            m_arrived.push_back(path);
            return true;
        }
        if (S_ISDIR(existing.st_mode)) {
            m_questions.error(wxString::Format(
                "The folder holds a subfolder named \"%s\"; the file \"%s\" was not imported.", name, path));
            return false;
        }
        if (!askReplace(name, target, path))
            return false;
    }

    // The answer comes before anything is written for this file. Until the file is in
    // place it has no row, so no reload (in this program or another one) can take a row of
    // this import for one whose file is gone while the user is still typing.
    TagDialogResults results;
    if (m_applyToRest && m_savedResults) {
        results = *m_savedResults;
    } else {
        commitPending();
        std::optional<TagDialogResults> answer = m_questions.askTags(0, name, tagId, several);
        m_lastReport = std::chrono::steady_clock::now();
        if (!answer)
            return false;
        m_savedResults = *answer;
        m_applyToRest = answer->saveRest;
        results = *answer;
    }

    // A big copy is written without our lock held: other writers would wait all along.
    if (m_transaction && static_cast<std::uint64_t>(src.st_size) >= kLargeFile)
        commitPending();
    TemporaryCopy copy;
    const wxString why = copy.write(path, m_folderPath, replace, move);
    if (!why.empty()) {
        m_questions.error(wxString::Format("\"%s\" could not be copied into the folder: %s", path, why));
        return false;
    }

    // The row, its tags and the file land together: the rows are written, the copy is
    // renamed into place, and only then does the transaction commit.
    for (;;) {
        wxSQLite3Database& conn = db();
        conn.Savepoint(kSavepoint);
        int err = 0;
        try {
            // Rows of this name belong to the file being replaced, or to a file that is gone.
            for (int id : documentsNamed(name, conn))
                removeDocument(id, conn);
            DocumentDO doc(0, name, wxString(), wxString());
            DocumentDAOBase::insert(doc, conn);
            results.docId = doc.getId();
            applyTagResults(results, conn);
            err = copy.place(target, replace);
            if (err)
                conn.Rollback(kSavepoint);
            else
                mirrorDocumentAttributes(m_folderPath, results.docId, conn);
            conn.ReleaseSavepoint(kSavepoint);
        } catch (const DBError&) {
            try {
                conn.Rollback(kSavepoint);
                conn.ReleaseSavepoint(kSavepoint);
            } catch (const wxSQLite3Exception&) {
                // SQLite has rolled the whole transaction back already.
            }
            throw;
        } catch (const wxSQLite3Exception& e) {
            try {
                conn.Rollback(kSavepoint);
                conn.ReleaseSavepoint(kSavepoint);
            } catch (const wxSQLite3Exception&) {
            }
            DAOSupport::failWrite(e, "FileTransfer::transferFile", false);
        }
        if (!err)
            break;
        if (err == EEXIST && !replace && lstatOf(target, existing) && !S_ISDIR(existing.st_mode)) {
            // A file of this name turned up while this one was being copied (another import,
            // perhaps in another window): the same question as for any file of the name.
            if (!askReplace(name, target, path))
                return false;
            replace = true;
            continue;
        }
        if (!m_inBatch)
            commitPending();
        m_questions.error(
            wxString::Format("\"%s\" could not be copied into the folder: %s", path, sysError(err)));
        return false;
    }

    m_arrived.push_back(path);
    if (move)
        m_movedSources.emplace_back(path, target);
    if (!m_inBatch) {
        commitPending();
        deleteMovedSources();
    }
    return true;
}

void FileTransfer::deleteMovedSources()
{
    if (m_movedSources.empty())
        return;
    std::vector<std::pair<wxString, wxString>> moved;
    moved.swap(m_movedSources);
    std::vector<wxString> copies;
    for (const auto& m : moved)
        copies.push_back(m.second);
    // A source goes only once its copy is safely on disk.
    if (const int err = syncCopies(m_folderPath, copies)) {
        m_questions.error(wxString::Format(
            "The copies could not be confirmed on disk (%s); the %zu original file(s) were kept.", sysError(err),
            moved.size()));
        return;
    }
    // A source that cannot be deleted stays where it was; its copy has arrived.
    for (const auto& m : moved)
        ::unlink(m.first.fn_str());
}

// ---- importPaths, createFileInFolder, RemDirRF ----

wxString unusablePathMessage(const wxString& path)
{
    return wxString::Format("The name of \"%s\" cannot be read back exactly as it is on disk; "
                            "it was not imported and stays where it is.", path);
}

bool importPaths(const std::vector<wxString>& paths, int tagId, bool move, const TransferTarget& target,
                 TransferQuestions& questions)
{
    if (!isRealDirectory(target.folderPath)) {
        questions.error(wxString::Format("The folder %s does not exist; nothing was imported.", target.folderPath));
        return false;
    }

    bool ok = true;
    std::vector<wxString> accepted;
    std::vector<wxString> droppedFolders;
    for (const wxString& raw : paths) {
        const wxString path = withoutTrailingSlash(raw);
        if (!PathBytes::RoundTrips(path)) {
            questions.error(unusablePathMessage(path));
            ok = false;
            continue;
        }
        bool ownData = false;
        for (const wxString& dir : target.ownDataDirectories)
            ownData = ownData || isSameOrInside(path, dir) || isSameOrInside(dir, path);
        if (ownData) {
            questions.error(wxString::Format(
                "\"%s\" holds Kestrelmoor's own databases; nothing was imported from it.", path));
            ok = false;
            continue;
        }
        if (isRealDirectory(path)) {
            if (isSameOrInside(target.folderPath, path)) {
                questions.error(wxString::Format(
                    "\"%s\" holds the folder the files would go into; nothing was imported from it.", path));
                ok = false;
                continue;
            }
            droppedFolders.push_back(path);
        }
        accepted.push_back(path);
    }

    std::vector<wxString> unreadable;
    const std::vector<wxString> files = expandDroppedPaths(accepted, &unreadable);
    for (const wxString& dir : unreadable) {
        questions.error(wxString::Format("Some files in \"%s\" could not be read; they were not imported.", dir));
        ok = false;
    }

    try {
        FileTransfer transfer(target.folderPath, questions);
        if (!transfer.transferFiles(files, tagId, move))
            ok = false;
    } catch (const DBError&) {
        // The folder database cannot be opened; storage has told the user.
        return false;
    }

    if (move) {
        // A moved folder goes only once nothing but empty directories is left in it: a file
        // that did not arrive, or that turned up meanwhile, keeps the whole tree.
        for (const wxString& dir : droppedFolders) {
            std::vector<wxString> stillThere;
            const std::vector<wxString> left = expandDroppedPaths({dir}, &stillThere);
            if (left.empty() && stillThere.empty() && !holdsProtected(dir, target.protectedDirectories))
                RemDirRF(dir, target.protectedDirectories, [&](const wxString& text) { questions.error(text); });
        }
    }
    return ok;
}

int createFileInFolder(const wxString& folderPath, const wxString& fileName, const wxString& text,
                       TransferQuestions& questions)
{
    const wxString problem = fileNameProblem(fileName);
    if (!problem.empty()) {
        questions.error(problem);
        return 0;
    }
    const wxString folder = folderPath.EndsWith("/") ? folderPath : folderPath + "/";
    const wxString path = folder + fileName;
    struct stat st;
    const bool replace = lstatOf(path, st);
    if (replace) {
        if (S_ISDIR(st.st_mode)) {
            questions.error(wxString::Format("The folder holds a subfolder named \"%s\"; the note was not saved.",
                                             fileName));
            return 0;
        }
        if (!confirmReplace(fileName, [&](const wxString& m, const wxString& c) { return questions.askYesNo(m, c); }))
            return 0;
    }

    wxString tmp;
    int err = 0;
    const int fd = createTemporary(folder, 0666, tmp);
    if (fd < 0) {
        err = errno;
    } else {
        const wxScopedCharBuffer bytes = text.utf8_str();
        if (!writeAll(fd, bytes.data(), bytes.length()) || ::fsync(fd) != 0)
            err = errno;
        if (!closeChecked(fd) && !err)
            err = errno;
    }
    if (err) {
        if (fd >= 0)
            ::unlink(tmp.fn_str());
        questions.error(wxString::Format("\"%s\" could not be written: %s", fileName, sysError(err)));
        return 0;
    }

    // The row is written and the file renamed into place under the write lock, so a reload
    // anywhere sees both or neither.
    auto connection = DAOSupport::openForWrite(StorageContext::folderDatabasePath(), "createFileInFolder");
    int id = 0;
    try {
        Transaction t(connection->db(), Transaction::Immediate);
        for (int old : documentsNamed(fileName, connection->db()))
            removeDocument(old, connection->db());
        DocumentDO doc(0, fileName, wxString(), wxString());
        DocumentDAOBase::insert(doc, connection->db());
        err = renameInFolder(tmp, path, replace);
        if (!err) {
            t.commit();
            id = doc.getId();
        }
    } catch (const wxSQLite3Exception& e) {
        ::unlink(tmp.fn_str());
        DAOSupport::failWrite(e, "createFileInFolder", false);
    } catch (...) {
        ::unlink(tmp.fn_str());
        throw;
    }
    if (err) {
        ::unlink(tmp.fn_str());
        questions.error(wxString::Format("\"%s\" could not be written: %s", fileName, sysError(err)));
    }
    return id;
}

bool forgetDraggedOutDocument(const wxString& folderPath, int docId)
{
    const std::optional<DocumentDO> doc = findDocument(docId);
    if (!doc)
        return false;
    const wxString folder = folderPath.EndsWith("/") ? folderPath : folderPath + "/";
    struct stat st;
    if (lstatOf(folder + doc->getName(), st) || errno != ENOENT)
        return false;
    removeDocument(docId);
    return true;
}

bool RemDirRF(const wxString& dir, const std::vector<wxString>& protectedDirectories,
              const std::function<void(const wxString&)>& report)
{
    const wxString d = withoutTrailingSlash(dir);
    if (d.empty() || d == "/" || holdsProtected(d, protectedDirectories)) {
        report(wxString::Format("Refusing to delete %s: it is, or holds, a folder that must be kept.", d));
        return false;
    }
    struct stat st;
    if (!lstatOf(d, st)) {
        report(d + " does not exist.  Could not remove directory.");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        report(d + " is not a directory.  Could not remove directory.");
        return false;
    }
    return removeTree(d, report);
}
