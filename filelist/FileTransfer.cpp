#include "filelist/FileTransfer.h"

#include "filelist/CopyAhead.h"
#include "filelist/FileCommands.h"
#include "filelist/FileOps.h"
#include "filelist/FolderModel.h"
#include "filelist/TemporaryCopy.h"
#include "filelist/TransferWork.h"
#include "platform/DisplayName.h"
#include "platform/FileAttributes.h"
#include "platform/PathBytes.h"
#include "storage/AccountDAOBase.h"
#include "storage/AccountDO.h"
#include "storage/AppServices.h"
#include "storage/Connection.h"
#include "storage/DAOSupport.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DBUnavailable.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/PendingWrites.h"
#include "storage/Savepoint.h"
#include "storage/StorageContext.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagResults.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kSavepoint = "km_transfer_file";

// The documents of a name (normally one; more when rows were doubled by an earlier fault).
std::vector<int> documentsNamed(const wxString& name, wxSQLite3Database& db)
{
    std::vector<int> ids;
    for (const DocumentDO& doc : DocumentDAOBase::findAllByName(name, db))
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

} // namespace

TransferTarget transferTargetFor(const FolderContext& folder)
{
    const wxString& folderPath = folder.folderPath;
    const wxString& baseDirectory = folder.baseDirectory;
    TransferTarget target;
    target.folderPath = folderPath.EndsWith("/") ? folderPath : folderPath + "/";
    target.databasePath = folder.databasePath;
    target.protectedDirectories = {"/", wxGetHomeDir(), withoutTrailingSlash(baseDirectory),
                                   withoutTrailingSlash(folderPath)};
    const wxString base = baseDirectory.EndsWith("/") ? baseDirectory : baseDirectory + "/";
    for (const AccountDO& other : AccountDAOBase::findAll(StorageContext::appDatabasePath()))
        if (!other.getName().empty())
            target.protectedDirectories.push_back(base + other.getName());
    for (const wxString& database : {StorageContext::appDatabasePath(), folder.databasePath}) {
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
            listFilesUnder(withoutTrailingSlash(path), files, unreadable);
        else
            files.push_back(path);
    }
    return files;
}

wxString formatReplaceDate(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return _("Not available");
    // TRANSLATORS: a date and time in strftime's notation, in your language's long form.
    return dt.Format(_("%A, %B %d, %Y, %I:%M:%S %p"));
}

wxString longReplaceQuestion(const wxString& fileName, const FileFacts& existing, const FileFacts& incoming)
{
    return _("The folder contains a file named ") + displayName(fileName) + _("\n\nWould you like to replace the existing file\n\n")
           + formatListSize(existing.size) + _("\nmodified: ") + formatReplaceDate(existing.modified)
           + _("\n\nwith this one?\n\n") + formatListSize(incoming.size) + _("\nmodified: ")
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

wxString normalisedDropPath(const wxString& path)
{
    const wxString trimmed = withoutTrailingSlash(path);
    bool dots = false;
    for (const wxString& part : wxSplit(trimmed, '/', '\0'))
        dots = dots || part == "." || part == "..";
    // "dir/." and "dir/sub/.." name dir itself: everything after (listing, naming the
    // copies, removing a moved folder) must work on dir, never on "." or its parent. The
    // file system resolves the dots as it would when opening the path.
    return dots ? canonicalPath(trimmed) : trimmed;
}

// ---- FileTransfer ----

FileTransfer::FileTransfer(const wxString& folderPath, const wxString& databasePath, TransferQuestions& questions)
    : m_folderPath(folderPath.EndsWith("/") ? folderPath : folderPath + "/"), m_databasePath(databasePath), m_questions(questions), m_mirror(mirrorTagsEnabled())
{
    struct stat st;
    if (::stat(m_folderPath.fn_str(), &st) == 0)
        m_folderDevice = st.st_dev;
}

FileTransfer::~FileTransfer()
{
    m_ahead.reset();
    // Work not committed by now belongs to a batch that failed: it is rolled back.
    m_transaction.reset();
    m_connection.reset();
}

wxSQLite3Database& FileTransfer::db()
{
    if (!m_connection)
        m_connection = DAOSupport::openForWrite(m_databasePath, "FileTransfer::transferFile");
    if (!m_transaction) {
        try {
            // The write lock from the start: a reload that begins meanwhile waits until the
            // files of this transaction are in place and their rows written, and sees both.
            m_transaction = std::make_unique<Transaction>(m_connection->db(), Transaction::Immediate);
            m_transactionStart = std::chrono::steady_clock::now();
            // Other writers may have changed the tags while the lock was not ours.
            m_tagLookups.clear();
        } catch (const wxSQLite3Exception& e) {
            DAOSupport::failWrite(e, "FileTransfer::transferFile", false, m_databasePath);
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
        m_unsaved.clear();
    } catch (const wxSQLite3Exception& e) {
        // Our write lock goes first: the kept rows are tried on another connection. The
        // trouble is noted before they are, so that they do not wait for the lock again.
        t.reset();
        noteFailure(e, m_databasePath);
        keepUnsaved();
        DAOSupport::failWrite(e, "FileTransfer::transferFiles", false, m_databasePath);
    }
}

void FileTransfer::rollbackPending()
{
    m_transaction.reset();
    keepUnsaved();
}

void FileTransfer::keepUnsaved()
{
    if (m_unsaved.empty())
        return;
    std::vector<std::pair<wxString, TagDialogResults>> answers;
    answers.swap(m_unsaved);
    static int batches = 0;
    const wxString path = m_databasePath;
    const wxString folder = m_folderPath;
    // What was undone is written again as it was meant: a row for each file that is still
    // in the folder (one that a reload made meanwhile from the file's attributes is replaced,
    // never doubled), its tags and description, and the file's copy of them.
    const bool now = PendingWrites::run(
        path, wxString::Format("imported files %d", ++batches), [answers, folder](wxSQLite3Database& conn) {
            for (const auto& [name, given] : answers) {
                struct stat st;
                if (!lstatOf(folder + name, st))
                    continue; // removed meanwhile: its answer goes with it
                for (int id : documentsNamed(name, conn))
                    removeDocument(id, conn);
                DocumentDO doc(0, name, wxString(), wxString());
                DocumentDAOBase::insert(doc, conn);
                TagDialogResults results = given;
                results.docId = doc.getId();
                applyTagResults(results, conn);
                mirrorDocumentAttributes(folder, results.docId, conn);
            }
            return true;
        });
    if (!now && PendingWrites::waitsFor(path))
        m_keptForLater += answers.size();
}

namespace {
const char* const kAnswersNotSaved = wxTRANSLATE("The folder's database could not be written: the files not imported stay where "
                                     "they are, and the tags and descriptions given for them were not saved.");
} // namespace

wxString FileTransfer::tryAgainQuestion(const wxString& path, bool more)
{
    return wxString::Format(more ? _("\"%s\" and the files after it have not been imported yet, because the folder's "
                                   "database could not be written just now; they stay where they are.\n\n"
                                   "Try again with the tags and descriptions already given?")
                                 : _("\"%s\" has not been imported yet, because the folder's database could not be "
                                   "written just now; it stays where it is.\n\n"
                                   "Try again with the tags and description already given?"),
                            displayName(path));
}

wxString FileTransfer::keptNote() const
{
    if (m_keptForLater == 0)
        return wxString();
    return wxString::Format(m_keptForLater == 1
                                ? _("The file already imported is in the folder; its tags and description are saved "
                                  "as soon as the folder's database can be written again.\n\n")
                                : _("The %zu files already imported are in the folder; their tags and descriptions "
                                  "are saved as soon as the folder's database can be written again.\n\n"),
                            m_keptForLater);
}

bool FileTransfer::transferFiles(const std::vector<wxString>& paths, int tagId, bool move)
{
    m_applyToRest = false;
    m_savedResults.reset();
    m_lastAnswer.reset();
    m_replay.reset();
    m_inBatch = true;
    m_stopRequested = false;
    m_keptForLater = 0;
    bool result = true;
    const bool several = paths.size() > 1;
    m_fileCount = paths.size();
    m_bytesBefore = 0;
    m_bytesTotal = 0;
    m_importStart = std::chrono::steady_clock::now();
    m_sources.assign(paths.size(), SourceFacts());
    m_aheadNext = 0;
    for (size_t n = 0; n < paths.size(); ++n) {
        struct stat st;
        if (::stat(paths[n].fn_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            m_bytesTotal += static_cast<std::uint64_t>(st.st_size);
            m_sources[n] = SourceFacts{static_cast<std::uint64_t>(st.st_size), st.st_dev, true};
        }
    }
    // A lock or full disk met here is told in the batch's own words, in one box with what
    // became of the files, rather than in storage's box followed by ours.
    m_hold.emplace();
    size_t i = 0;
    for (bool again = true; again;) {
        again = false;
        try {
            for (; i < paths.size(); ++i) {
                m_fileNumber = i + 1;
                if (!transferFile(paths[i], tagId, several, move))
                    result = false;
                if (m_stopRequested || m_questions.quitRequested()) {
                    result = false;
                    break;
                }
                if (!m_applyToRest || i + 1 >= paths.size())
                    continue;
                copyAhead(paths, i + 1, move);
                const auto now = std::chrono::steady_clock::now();
                // The files of the unattended rest are written in groups; a group is closed
                // before the progress report, which may run the event loop (a reload there must
                // not wait for our lock), and before it holds the lock for long.
                if (m_transaction && now - m_transactionStart >= kLongestGroup)
                    commitPending();
                if (now - m_lastReport >= m_reportInterval) {
                    commitPending();
                    m_lastReport = now;
                    if (!m_questions.progress(i + 1, paths.size())) {
                        result = false;
                        break;
                    }
                }
            }
            commitPending();
        } catch (const DBError& e) {
            // Storage has named the file. What the earlier files of the batch wrote is kept
            // when the database still takes it, or else once it does; the files not reached
            // stay where they are.
            result = false;
            try {
                commitPending();
            } catch (const DBError&) {
                rollbackPending();
            }
            // A lock or a full disk may go: the user may try again from the file that met it
            // (unless it is in the folder already) with the answers given, none asked again.
            const auto* unavailable = dynamic_cast<const DBUnavailable*>(&e);
            // Only the trouble's first sentence: what comes after it is said below for this batch.
            const wxString trouble = unavailable ? e.getMessage().BeforeFirst('\n') + "\n\n" : wxString();
            if (unavailable && !unavailable->transient() && m_hold->heldAny()) {
                // The folder becomes unavailable: that box is storage's, as for any other write.
                m_hold.reset();
                Services::reportProblem(e.getMessage(), Services::kUnavailableCaption);
                m_hold.emplace();
            }
            size_t from = i;
            if (from < paths.size() && std::find(m_arrived.begin(), m_arrived.end(), paths[from]) != m_arrived.end())
                ++from;
            if (unavailable && unavailable->transient() && from < paths.size()) {
                if (m_questions.askYesNo(trouble + keptNote() + tryAgainQuestion(paths[from], from + 1 < paths.size()),
                                         wxGetTranslation(kStopCaption))) {
                    if (m_lastAnswer && m_lastAnswer->first == lastComponent(paths[from]))
                        m_replay = m_lastAnswer;
                    i = from;
                    again = true;
                }
                continue; // the question has said that the files stay where they are
            }
            // The answers given for the files it refused cannot be kept with them.
            const wxString told = unavailable && unavailable->transient() ? trouble : wxString();
            if (from < paths.size() || m_keptForLater == 0)
                m_questions.error(told + keptNote() + wxGetTranslation(kAnswersNotSaved));
            else
                m_questions.error(told + keptNote().Trim());
        }
    }
    // Copies made ahead for files that did not come are removed.
    m_ahead.reset();
    // The copies are in the folder whatever the database did: their sources can go.
    deleteMovedSources();
    m_hold.reset();
    m_inBatch = false;
    m_savedResults.reset();
    m_lastAnswer.reset();
    m_replay.reset();
    return result;
}

bool FileTransfer::askReplace(const wxString& name, const wxString& target, const wxString& path)
{
    // Nothing may wait for our lock while the user thinks.
    commitPending();
    const std::optional<FileFacts> was = fileFacts(target);
    const std::optional<FileFacts> comes = fileFacts(path);
    return m_questions.askYesNo(longReplaceQuestion(name, was.value_or(FileFacts()), comes.value_or(FileFacts())),
                                wxGetTranslation(kReplaceCaption));
}

bool FileTransfer::transferFile(const wxString& path, int tagId, bool several, bool move)
{
    const wxString name = lastComponent(path);
    // What the worker found of the file ahead of its turn, if it comes by rename.
    const std::unique_ptr<CopyAhead::Copy> ahead = m_ahead ? m_ahead->takeLook(m_fileNumber - 1) : nullptr;
    const CopyAhead::Look* look = ahead ? &ahead->look : nullptr;
    struct stat src, link;
    if (!checkSource(path, name, src, link, look))
        return false;

    const wxString target = m_folderPath + name;
    bool replace = false;
    // A name that was free a moment ago is taken as free: a file that took it meanwhile is
    // met by the rename, which replaces nothing, and asked about then.
    switch (look && look->targetFree ? Target::Free : checkTarget(path, name, target, src)) {
    case Target::Free:
        break;
    case Target::Replace:
        replace = true;
        break;
    case Target::AlreadyHere:
        // Dropped from the folder itself: it is already here, and must not be deleted as
        // a moved source.
        m_arrived.push_back(path);
        return true;
    case Target::Skip:
        return false;
    }

    // The answer comes before anything is written for this file. Until the file is in
    // place it has no row, so no reload (in this program or another one) can take a row of
    // this import for one whose file is gone while the user is still typing.
    // What the file carries (tags, description) comes with it: the dialog shows it, and a
    // file that gets the saved answer keeps it.
    FileCarried carried;
    if (m_mirror) {
        std::optional<wxString> tags;
        std::optional<wxString> comment;
        if (look) {
            tags = look->tags;
            comment = look->comment;
        } else {
            FileAttributes::readTagsAndComment(path, tags, comment);
        }
        if (tags)
            carried.tagNames = attributeTagNames(*tags);
        if (comment)
            carried.description = *comment;
    }
    // With a question asked, the file may have become something else while the user answered.
    const bool asked = !(m_applyToRest && m_savedResults);
    std::optional<TagDialogResults> results = tagsFor(name, tagId, several, carried);
    if (!results) {
        // Closing one dialog of a long drop must not mean closing every one of them.
        if (several && m_questions.askYesNo(wxGetTranslation(kStopQuestion), wxGetTranslation(kStopCaption)))
            m_stopRequested = true;
        return false;
    }

    const std::uint64_t size = static_cast<std::uint64_t>(src.st_size);
    TemporaryCopy copy;
    // A move within one file system is a rename: no byte is copied, and the file keeps its
    // inode, times and attributes. Across file systems it is a copy, and the source goes
    // once the copy is on disk.
    // A link is never renamed into the folder: it brings a copy of what it points to.
    if (move && m_folderDevice != 0 && src.st_dev == m_folderDevice && (!asked || lstatOf(path, link))
        && S_ISREG(link.st_mode)) {
        copy.moveByRename(path);
    } else {
        switch (copyIntoFolder(path, size, replace, copy, &src)) {
        case Copied::Yes:
            break;
        case Copied::Failed:
            return false;
        case Copied::Stopped:
            stoppedFile(several);
            return false;
        }
    }
    bool byRename = false;
    if (!placeWithRow(path, name, target, replace, *results, copy, size, byRename))
        return false;
    m_bytesBefore += size;
    recordArrival(path, target, move && !byRename);
    return true;
}

void FileTransfer::stoppedFile(bool several)
{
    // The copy is gone, the source untouched, no row written. The rest of a drop goes on
    // unless the user says otherwise (or is quitting).
    if (m_questions.quitRequested() || (several && m_questions.askYesNo(wxGetTranslation(kStopQuestion), wxGetTranslation(kStopCaption))))
        m_stopRequested = true;
}

bool FileTransfer::checkSource(const wxString& path, const wxString& name, struct stat& src, struct stat& link,
                               const CopyAhead::Look*& look)
{
    if (name.empty() || name == "/" || !lstatOf(path, link)) {
        m_questions.error(wxString::Format(_("\"%s\" is no longer there; it was not imported."), displayName(path)));
        return false;
    }
    // Only a link has something else behind it.
    if (S_ISREG(link.st_mode))
        src = link;
    else if (::stat(path.fn_str(), &src) != 0 || !S_ISREG(src.st_mode)) {
        wxString what = _("is not a regular file");
        if (S_ISDIR(link.st_mode))
            what = _("is a folder");
        else if (S_ISLNK(link.st_mode))
            what = ::stat(path.fn_str(), &src) == 0 ? _("is a link to a folder") : _("is a link to nothing");
        m_questions.error(wxString::Format(_("\"%s\" %s; it was not imported and stays where it is."), displayName(path), what));
        return false;
    }
    if (look && !look->matches(link))
        look = nullptr;
    // The name becomes an entry of the folder: checked on the bytes that reach the disk.
    if (!(look && look->usableName)
        && (PathBytes::CheckName(name) != PathBytes::NameFault::None || !PathBytes::RoundTrips(path))) {
        m_questions.error(unusablePathMessage(path));
        return false;
    }
    // A copy made ahead from the file as it is now has read it already; a look at the file as
    // it is now has found it readable.
    if ((m_ahead && m_ahead->readyFor(m_fileNumber - 1, src)) || (look && look->readable))
        return true;
    // Said before the tag dialog, so that no tags are typed for a file that cannot come. Asked
    // of the permissions rather than by opening it: no open of a file that turned into a FIFO
    // meanwhile can hang the program, and it is one system call for each of a thousand files.
    if (::faccessat(AT_FDCWD, path.fn_str(), R_OK, AT_EACCESS) != 0) {
        m_questions.error(wxString::Format(_("\"%s\" cannot be read (%s); it was not imported and stays where it is."),
                                           displayName(path), sysError(errno)));
        return false;
    }
    return true;
}

FileTransfer::Target FileTransfer::checkTarget(const wxString& path, const wxString& name, const wxString& target,
                                               const struct stat& src)
{
    struct stat existing;
    if (!lstatOf(target, existing))
        return Target::Free;
    struct stat resolved;
    if (sameFile(existing, src)
        || (S_ISLNK(existing.st_mode) && ::stat(target.fn_str(), &resolved) == 0 && sameFile(resolved, src)))
        return Target::AlreadyHere;
    if (S_ISDIR(existing.st_mode)) {
        m_questions.error(wxString::Format(
            _("The folder holds a subfolder named \"%s\"; the file \"%s\" was not imported."), displayName(name), displayName(path)));
        return Target::Skip;
    }
    return askReplace(name, target, path) ? Target::Replace : Target::Skip;
}

std::optional<TagDialogResults> FileTransfer::tagsFor(const wxString& name, int tagId, bool several,
                                                      const FileCarried& carried)
{
    if (m_applyToRest && m_savedResults)
        return answerForCarried(*m_savedResults, carried);
    commitPending();
    std::optional<TagDialogResults> answer;
    if (m_replay && m_replay->first == name) {
        answer = m_replay->second;
    } else {
        // The dialog reads the folder's tags: a trouble it meets is storage's to tell.
        const bool held = m_hold.has_value();
        m_hold.reset();
        answer = carried.empty() ? m_questions.askTags(0, name, tagId, several)
                                 : m_questions.askTagsCarried(name, tagId, several, carried);
        if (held)
            m_hold.emplace();
        if (answer)
            m_lastAnswer.emplace(name, *answer);
    }
    m_replay.reset();
    m_lastReport = std::chrono::steady_clock::now();
    if (answer) {
        m_savedResults = answer;
        m_applyToRest = answer->saveRest;
    }
    return answer;
}

void FileTransfer::copyAhead(const std::vector<wxString>& paths, std::size_t next, bool move)
{
    if (!m_ahead)
        m_ahead = std::make_unique<CopyAhead>(m_folderPath);
    std::size_t j = std::max(next, m_aheadNext);
    std::uint64_t bytesBefore = m_bytesBefore;
    for (; j < paths.size(); ++j) {
        const SourceFacts& f = m_sources[j];
        // A move within the file system is a rename: looked at, not copied. A big file has a
        // copy of its own.
        const bool renames = move && f.device == m_folderDevice;
        if (!f.regular || (!renames && f.size >= CopyAhead::kLargest))
            continue;
        if (!m_ahead->hasRoom(renames ? 0 : f.size))
            break;
        TransferWork::Place place;
        place.fileNumber = j + 1;
        place.fileCount = m_fileCount;
        place.fileName = lastComponent(paths[j]);
        place.fileBytes = f.size;
        place.bytesBefore = bytesBefore;
        place.bytesTotal = std::max(m_bytesTotal, bytesBefore + f.size);
        place.importStart = m_importStart;
        if (renames)
            m_ahead->look(j, paths[j], place.fileName, m_mirror, place);
        else
            m_ahead->add(j, paths[j], place);
        bytesBefore += f.size;
    }
    m_aheadNext = j;
}

FileTransfer::Copied FileTransfer::copyIntoFolder(const wxString& path, std::uint64_t size, bool replace,
                                                  TemporaryCopy& copy, const struct stat* src)
{
    if (src && m_ahead) {
        if (std::unique_ptr<CopyAhead::Copy> ahead = m_ahead->take(m_fileNumber - 1)) {
            if (!ahead->work->waitFor(m_quickCopy)) {
                // Nothing may wait for our lock while the window answers.
                commitPending();
                m_questions.waitForTransfer(*ahead->work);
            }
            ahead->work->wait();
            if (ahead->result == TemporaryCopy::Result::Stopped)
                return Copied::Stopped;
            // A copy of the file as it is now is used; anything else is made again (and a
            // failure told) as for any file.
            if (ahead->result == TemporaryCopy::Result::Done && ahead->copy.madeFrom(*src)) {
                copy = std::move(ahead->copy);
                return Copied::Yes;
            }
        }
    }
    // A big copy is written without our lock held: other writers would wait all along.
    if (m_transaction && size >= kLargeFile)
        commitPending();
    TransferWork::Place place;
    place.fileNumber = m_fileNumber;
    place.fileCount = m_fileCount;
    place.fileName = lastComponent(path);
    place.fileBytes = size;
    place.bytesBefore = m_bytesBefore;
    place.bytesTotal = std::max(m_bytesTotal, m_bytesBefore + size);
    place.importStart = m_importStart;
    const bool durable = replace || size >= kSyncedCopy;
    TemporaryCopy::Result result = TemporaryCopy::Result::Failed;
    {
        // The bytes move on a worker; this thread only waits, with the window answering
        // once the copy takes more than a moment. Leaving early (a failing commit) stops
        // the worker and removes its copy.
        TransferWork work(place, [&](TransferWork& w) { result = copy.write(path, m_folderPath, durable, &w); });
        if (!work.waitFor(m_quickCopy)) {
            // Nothing may wait for our lock while the window answers.
            commitPending();
            m_questions.waitForTransfer(work);
        }
        work.wait();
    }
    switch (result) {
    case TemporaryCopy::Result::Done:
        return Copied::Yes;
    case TemporaryCopy::Result::Stopped:
        return Copied::Stopped;
    case TemporaryCopy::Result::Failed:
        break;
    }
    m_questions.error(wxString::Format(_("\"%s\" could not be copied into the folder: %s"), displayName(path), copy.why()));
    return Copied::Failed;
}

void FileTransfer::writeAttributes(const DocumentDO& doc, const wxString& path)
{
    if (!m_mirror || path.empty())
        return;
    // The first answer tells for both: a file system without user attributes refuses the
    // second one the same way.
    if (FileAttributes::write(path, FileAttributes::kTags, doc.getTags()) != FileAttributes::Outcome::Unsupported)
        FileAttributes::write(path, FileAttributes::kComment, doc.getDescription());
}

int FileTransfer::writeRowAndPlace(const wxString& name, const wxString& target, bool replace,
                                   TagDialogResults& results, TemporaryCopy& copy)
{
    wxSQLite3Database& conn = db();
    int err = 0;
    // A tag made for this file goes again with its savepoint, and with it what was learnt of it.
    struct ForgetUnlessReleased
    {
        TagLookups& lookups;
        bool released = false;
        ~ForgetUnlessReleased()
        {
            if (!released)
                lookups.clear();
        }
    } forget{m_tagLookups};
    try {
        Savepoint savepoint(conn, kSavepoint);
        // Rows of this name belong to the file being replaced, or to a file that is gone.
        for (int id : documentsNamed(name, conn))
            removeDocument(id, conn);
        const DocumentDO stored = insertWithTagResults(name, results, conn, &m_tagLookups);
        results.docId = stored.getId();
        // On the file before it takes its name: a file in the folder always carries its tags,
        // even when the program is killed right after.
        writeAttributes(stored, copy.path());
        err = copy.place(target, replace);
        if (err) {
            savepoint.rollback();
        } else {
            // In the folder from now on: whatever becomes of the transaction, its answer stays.
            m_unsaved.emplace_back(name, results);
            savepoint.release();
            forget.released = true;
        }
    } catch (const wxSQLite3Exception& e) {
        DAOSupport::failWrite(e, "FileTransfer::transferFile", false, m_databasePath);
    }
    return err;
}

namespace {

// Said when a file went to the Trash to make room for one that then did not arrive.
wxString replacedInTrashNote(const wxString& name)
{
    return _("The file \"") + displayName(name) + _("\" that was to be replaced is in the Trash; restore it from there "
           "if you need it.");
}

} // namespace

bool FileTransfer::placeWithRow(const wxString& path, const wxString& name, const wxString& target, bool replace,
                                TagDialogResults& results, TemporaryCopy& copy, std::uint64_t size,
                                bool& byRename)
{
    // The row, its tags and the file land together: the rows are written, the copy is
    // renamed into place, and only then does the transaction commit.
    bool trashed = false;
    for (;;) {
        if (replace) {
            // The file this one replaces goes to the Trash with its tags and description, once
            // its successor is complete beside it; the copy then takes a free name, so one
            // that turns up meanwhile is asked about again. Without a Trash nothing is replaced.
            struct stat old;
            const bool there = lstatOf(target, old);
            const wxString trouble = trashReplacedFile(m_folderPath, name, db());
            if (!trouble.empty()) {
                if (!m_inBatch)
                    commitPending();
                m_questions.error(trouble);
                return false;
            }
            trashed = trashed || there;
            replace = false;
        }
        const bool renaming = copy.movesByRename();
        const int err = writeRowAndPlace(name, target, replace, results, copy);
        if (!err) {
            byRename = renaming;
            return true;
        }
        if (renaming && err != EEXIST) {
            // Not one file system after all (a bind mount, say), or the source cannot be
            // renamed away: copied instead, and the source deleted once the copy is on disk.
            switch (copyIntoFolder(path, size, trashed, copy)) {
            case Copied::Yes:
                continue;
            case Copied::Failed:
                if (trashed)
                    m_questions.error(replacedInTrashNote(name));
                return false;
            case Copied::Stopped:
                if (trashed)
                    m_questions.error(replacedInTrashNote(name));
                stoppedFile(m_fileCount > 1);
                return false;
            }
        }
        struct stat existing;
        if (err == EEXIST && lstatOf(target, existing) && !S_ISDIR(existing.st_mode)) {
            // A file of this name turned up while this one was being copied (another import,
            // perhaps in another window): the same question as for any file of the name.
            if (!askReplace(name, target, path))
                return false;
            replace = true;
            continue;
        }
        if (!m_inBatch)
            commitPending();
        wxString text = wxString::Format(_("\"%s\" could not be copied into the folder: %s"), displayName(path),
                                         sysError(err));
        if (trashed)
            text += "\n\n" + replacedInTrashNote(name);
        m_questions.error(text);
        return false;
    }
}

void FileTransfer::recordArrival(const wxString& path, const wxString& target, bool moveSource)
{
    m_arrived.push_back(path);
    if (moveSource)
        m_movedSources.emplace_back(path, target);
    if (!m_inBatch) {
        commitPending();
        deleteMovedSources();
    }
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
    if (const int err = syncFilesAndDirectory(m_folderPath, copies)) {
        m_questions.error(wxString::Format(
            _("The copies could not be confirmed on disk (%s); the %zu original file(s) were kept."), sysError(err),
            moved.size()));
        return;
    }
    // A source that cannot be deleted (its directory is read-only, say) stays where it
    // was; its copy has arrived, and the user should know that there are two now.
    for (const auto& m : moved)
        if (::unlink(m.first.fn_str()) != 0 && errno != ENOENT)
            m_questions.error(wxString::Format(
                _("\"%s\" was copied into the folder, but the original could not be removed (%s); it stays where it "
                "is."),
                displayName(m.first), sysError(errno)));
}

// ---- importPaths, createFileInFolder, RemDirRF ----

wxString unusablePathMessage(const wxString& path)
{
    return wxString::Format(_("The name of \"%s\" cannot be read back exactly as it is on disk; "
                            "it was not imported and stays where it is."), displayName(path));
}

bool importPaths(const std::vector<wxString>& paths, int tagId, bool move, const TransferTarget& target,
                 TransferQuestions& questions, std::vector<wxString>* touchedNames)
{
    if (!isRealDirectory(target.folderPath)) {
        questions.error(wxString::Format(_("The folder %s does not exist; nothing was imported."), target.folderPath));
        return false;
    }

    bool ok = true;
    std::vector<wxString> accepted;
    std::vector<wxString> droppedFolders;
    // The fixed places are resolved once for the whole drop, each dropped path once.
    std::vector<wxString> ownDataDirectories;
    for (const wxString& dir : target.ownDataDirectories)
        ownDataDirectories.push_back(canonicalPath(dir));
    const wxString realFolder = canonicalPath(target.folderPath);
    const auto within = [](const wxString& path, const wxString& dir) {
        return dir == "/" || path == dir || path.StartsWith(dir + "/");
    };
    for (const wxString& raw : paths) {
        if (!PathBytes::RoundTrips(withoutTrailingSlash(raw))) {
            questions.error(unusablePathMessage(withoutTrailingSlash(raw)));
            ok = false;
            continue;
        }
        const wxString path = normalisedDropPath(raw);
        const wxString real = canonicalPath(path);
        bool ownData = false;
        for (const wxString& dir : ownDataDirectories)
            ownData = ownData || within(real, dir) || within(dir, real);
        if (ownData) {
            questions.error(wxString::Format(
                _("\"%s\" holds Kestrelmoor's own databases; nothing was imported from it."), displayName(path)));
            ok = false;
            continue;
        }
        if (isRealDirectory(path)) {
            if (within(realFolder, real)) {
                questions.error(wxString::Format(
                    _("\"%s\" holds the folder the files would go into; nothing was imported from it."), displayName(path)));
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
        questions.error(wxString::Format(_("Some files in \"%s\" could not be read; they were not imported."), displayName(dir)));
        ok = false;
    }

    if (touchedNames) {
        // Dropped folders are flattened: every file lands under its own name.
        for (const wxString& file : files)
            touchedNames->push_back(wxFileName(file).GetFullName());
    }

    try {
        FileTransfer transfer(target.folderPath, target.databasePath, questions);
        if (!transfer.transferFiles(files, tagId, move))
            ok = false;
    } catch (const DBError&) {
        // The folder database cannot be used (locked, full, broken); storage has named it. The
        // answers given for the files it refused cannot be kept with them, so say so.
        questions.error(wxGetTranslation(kAnswersNotSaved));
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

int createFileInFolder(const FolderContext& target, const wxString& fileName, const wxString& text,
                       TransferQuestions& questions)
{
    const wxString& folderPath = target.folderPath;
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
            questions.error(wxString::Format(_("The folder holds a subfolder named \"%s\"; the note was not saved."),
                                             displayName(fileName)));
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
        questions.error(wxString::Format(_("\"%s\" could not be written: %s"), displayName(fileName), sysError(err)));
        return 0;
    }

    // Only now that the note is on disk does the file it replaces go, to the Trash with its
    // tags and description; where there is no Trash it stays and the note is not saved.
    if (replace) {
        const wxString trouble = trashReplacedFile(target, fileName);
        if (!trouble.empty()) {
            ::unlink(tmp.fn_str());
            questions.error(trouble);
            return 0;
        }
    }

    // The row is written and the file renamed into place under the write lock, so a reload
    // anywhere sees both or neither. A file that took the name meanwhile is kept (EEXIST).
    auto connection = DAOSupport::openForWrite(target.databasePath, "createFileInFolder");
    int id = 0;
    try {
        Transaction t(connection->db(), Transaction::Immediate);
        for (int old : documentsNamed(fileName, connection->db()))
            removeDocument(old, connection->db());
        DocumentDO doc(0, fileName, wxString(), wxString());
        DocumentDAOBase::insert(doc, connection->db());
        err = renameInFolder(tmp, path, false);
        if (!err) {
            t.commit();
            id = doc.getId();
        }
    } catch (const wxSQLite3Exception& e) {
        ::unlink(tmp.fn_str());
        DAOSupport::failWrite(e, "createFileInFolder", false, target.databasePath);
    } catch (...) {
        ::unlink(tmp.fn_str());
        throw;
    }
    if (err) {
        ::unlink(tmp.fn_str());
        questions.error(wxString::Format(_("\"%s\" could not be written: %s"), displayName(fileName), sysError(err)));
    }
    return id;
}

bool forgetDraggedOutDocument(const FolderContext& folder, int docId)
{
    const std::optional<DocumentDO> doc = findDocument(folder, docId);
    if (!doc)
        return false;
    const wxString& folderPath = folder.folderPath;
    const wxString directory = folderPath.EndsWith("/") ? folderPath : folderPath + "/";
    struct stat st;
    if (lstatOf(directory + doc->getName(), st) || errno != ENOENT)
        return false;
    removeDocument(folder, docId);
    return true;
}

bool RemDirRF(const wxString& dir, const std::vector<wxString>& protectedDirectories,
              const std::function<void(const wxString&)>& report)
{
    const wxString d = withoutTrailingSlash(dir);
    if (d.empty() || d == "/" || holdsProtected(d, protectedDirectories)) {
        report(wxString::Format(_("Refusing to delete %s: it is, or holds, a folder that must be kept."), d));
        return false;
    }
    struct stat st;
    if (!lstatOf(d, st)) {
        report(d + _(" does not exist.  Could not remove directory."));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        report(d + _(" is not a directory.  Could not remove directory."));
        return false;
    }
    return removeDirectoryTree(d, report);
}
