#pragma once
// Bringing files into the current folder: a drop on the main window, a drop on a folder's
// launcher (the command line) and a quick note all end here. Model code: no windows; every
// question goes through TransferQuestions.
//
// Nothing here loses a file. A file reaches the folder as a temporary file in the folder
// that is renamed into place once it is complete; a file it replaces goes to the Trash with
// its tags and description only then, never destroyed (where the folder's file system has no
// Trash, nothing is replaced); a moved source is deleted only after that; symbolic links are
// carried over as links and never followed, neither when a dropped folder is expanded nor
// when it is deleted; and folders that hold the current folder, the base directory, a
// managed folder, the home directory or "/" are never deleted.
#include "filelist/CopyAhead.h"
#include "filelist/FileOps.h"
#include "storage/FolderContext.h"
#include "filelist/TransferQuestions.h"
#include "storage/AppServices.h"
#include "tagging/TagDialogResults.h"
#include "tagging/TagResults.h"

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/translation.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

class Connection;
class DocumentDO;
class TemporaryCopy;
class TransferWork;
class Transaction;
struct stat;
class wxSQLite3Database;

// Where an import lands and what must survive it.
struct TransferTarget
{
    wxString folderPath;                        // the folder, ending with "/"
    wxString databasePath;                      // its database
    std::vector<wxString> protectedDirectories; // never deleted, nor anything holding one
    // The program's own databases live here: nothing in them is imported (moving a live
    // database away would lose every description and tag), nor a folder holding them.
    std::vector<wxString> ownDataDirectories;
};

// The target for a folder: protects "/", the home directory, the base directory, every
// managed folder (from the folder records of app.dat) and the folder itself, and keeps the
// directories of app.dat and of the folder database out of any import.
TransferTarget transferTargetFor(const FolderContext& folder);

// Imports dropped paths (files and folders) into target.folderPath: expandDroppedPaths,
// then FileTransfer::transferFiles; when moving, every dropped folder all of whose files
// arrived is deleted afterwards. A dropped path that is the current folder or holds it,
// or that is, holds or lies in one of the program's data directories, imports nothing (the
// user is told); so does a path whose text does not reach the disk as the same name. True when every file arrived. A failing database
// stops the import (storage has shown the "SQL Error"); what arrived before stays.
// touchedNames (when given) receives the names in the folder that the import may have
// added or replaced, for a view that takes them in without reading the whole folder.
bool importPaths(const std::vector<wxString>& paths, int tagId, bool move, const TransferTarget& target,
                 TransferQuestions& questions, std::vector<wxString>* touchedNames = nullptr);

// What the user is told about a dropped or given path whose name no text stands for exactly
// (it would reach the disk as another name): it is not imported and stays where it is.
wxString unusablePathMessage(const wxString& path);

// A dropped or command-line path as the import works with it: without a trailing "/",
// and with "." and ".." components resolved ("dir/." and "dir/sub/.." are dir itself).
wxString normalisedDropPath(const wxString& path);

// Every file under each dropped folder, at any depth, hidden ones included, in name order,
// and every other path as it is. Symbolic links are entries, never followed. Folders that
// cannot be read are named in `unreadable` (when given); their files are not listed.
std::vector<wxString> expandDroppedPaths(const std::vector<wxString>& paths,
                                         std::vector<wxString>* unreadable = nullptr);

// The long "Confirm File Replace" question: both files' sizes and modification times.
struct FileFacts
{
    std::uint64_t size = 0;
    wxDateTime modified;
};
wxString longReplaceQuestion(const wxString& fileName, const FileFacts& existing, const FileFacts& incoming);
// "Monday, March 05, 2007, 09:05:07 PM", local time.
wxString formatReplaceDate(const wxDateTime& dt);
// Size and modification time of a file, of the link itself when it is a dangling link.
std::optional<FileFacts> fileFacts(const wxString& path);

// One batch of files brought into a folder: the tag dialog's answer can be carried from
// one file to the rest ("Save rest of files with same info"). When moving, the sources are
// deleted at the end of the batch, once all copies are confirmed on disk.
//
// A file gets its document row only together with its place in the folder: the tag dialog
// is answered first, the file is copied under a temporary name, and then, under the
// database's write lock, its row and tags are written and the copy is renamed into place
// before the lock goes. No reload, in this process or another, ever finds the row of an
// unfinished import without its file. All database work of the batch goes through one
// connection; while no dialog is due it is grouped in short transactions, each committed
// before every question, progress report and big copy, and at the end.
class FileTransfer
{
public:
    FileTransfer(const wxString& folderPath, const wxString& databasePath, TransferQuestions& questions);
    ~FileTransfer();
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // Transfers each path in order, going on after a file that did not arrive; true when
    // all arrived. Stops early, returning false, when the database fails (storage has told
    // the user; a lock or a full disk asks whether to try again from the file that met it,
    // with the answers already given), when the user stops the unattended rest, or when the
    // user closes the tag dialog of one of several files and answers Yes to kStopQuestion.
    // The files not reached stay where they are. Every file that is in the folder keeps the
    // answer given for it: rows whose commit failed are written once the lock goes.
    bool transferFiles(const std::vector<wxString>& paths, int tagId, bool move);

    // One file: checks that it can be read (said before any question), asks before
    // replacing a file of the same name (which then goes to the Trash, trashReplacedFile,
    // once the new file is complete), asks for its tags (the tag dialog, or the saved
    // answer), then puts the file in place together with its document row and tags and,
    // when moving, deletes the source (at the end of the batch when inside transferFiles; a
    // source that cannot be deleted is reported and stays). False when the file did not
    // arrive (unreadable, declined, dialog closed, copy failed); nothing of the folder
    // changed then. A database failure throws DBError after
    // storage reported it.
    bool transferFile(const wxString& path, int tagId, bool several, bool move);

    // The sources that arrived (a file already in the folder counts as arrived).
    const std::vector<wxString>& arrivedSources() const { return m_arrived; }

    // Asked when the tag dialog of one file of several is closed; Yes stops the batch.
    static constexpr const char* kStopQuestion = wxTRANSLATE("Stop importing the rest?");
    static constexpr const char* kStopCaption = wxTRANSLATE("Import");

    // A transaction of the unattended rest is committed once it is this old.
    static constexpr std::chrono::milliseconds kLongestGroup{1000};
    // The unattended rest reports its progress at most this often.
    static constexpr std::chrono::milliseconds kReportInterval{500};
    // A file at least this big is copied with no transaction open.
    static constexpr std::uint64_t kLargeFile = 8u << 20;
    // A copy at least this big is synced by its worker before it is renamed into place;
    // smaller ones are synced together before any moved source goes.
    static constexpr std::uint64_t kSyncedCopy = 1u << 20;
    // A copy that takes longer than this is waited for with the window answering (and our
    // transaction committed); a shorter one keeps the group of the unattended rest open.
    static constexpr std::chrono::milliseconds kQuickCopy{40};

    // How often the unattended rest reports its progress (and so closes its group); a
    // shorter interval makes every file its own group.
    void setReportInterval(std::chrono::milliseconds interval) { m_reportInterval = interval; }
    // How long a copy may take before the window is let to answer (and progress shown).
    void setQuickCopy(std::chrono::milliseconds wait) { m_quickCopy = wait; }

private:
    // What is at the target name of a file being brought in.
    enum class Target { Free, Replace, AlreadyHere, Skip };

    // The steps of transferFile, in order. Each tells the user why a file stops there.
    // src is what the path names, link the path itself (a link is not followed). What a look
    // ahead found is taken when the file is still as it was then; look is set to null when not.
    bool checkSource(const wxString& path, const wxString& name, struct stat& src, struct stat& link,
                     const CopyAhead::Look*& look);
    Target checkTarget(const wxString& path, const wxString& name, const wxString& target, const struct stat& src);
    static wxString tryAgainQuestion(const wxString& path, bool more);
    // Said before the flow's own message when placed files wait for their rows.
    wxString keptNote() const;
    std::optional<TagDialogResults> tagsFor(const wxString& name, int tagId, bool several,
                                            const FileCarried& carried);
    enum class Copied { Yes, Failed, Stopped };
    // The bytes of path into a temporary in the folder, moved by a worker (TransferWork), or
    // the copy made ahead for it when src (the file as checked just now) is what was copied.
    Copied copyIntoFolder(const wxString& path, std::uint64_t size, bool replace, TemporaryCopy& copy,
                          const struct stat* src = nullptr);
    // Queues copies of the small files after `next` that the unattended rest will bring in.
    void copyAhead(const std::vector<wxString>& paths, std::size_t next, bool move);
    // After Stop: the file is not imported; one of several asks whether to stop the rest.
    void stoppedFile(bool several);
    // byRename: the file arrived by a rename of its source (nothing left to delete).
    bool placeWithRow(const wxString& path, const wxString& name, const wxString& target, bool replace,
                      TagDialogResults& results, TemporaryCopy& copy, std::uint64_t size, bool& byRename);
    // One try at writing the row and renaming the copy into place under a savepoint: 0, or
    // the rename's errno (the rows are undone then).
    int writeRowAndPlace(const wxString& name, const wxString& target, bool replace, TagDialogResults& results,
                         TemporaryCopy& copy);
    void recordArrival(const wxString& path, const wxString& target, bool moveSource);
    // Writes the row's tags and description onto the file about to be placed.
    void writeAttributes(const DocumentDO& doc, const wxString& path);

    wxSQLite3Database& db();
    bool askReplace(const wxString& name, const wxString& target, const wxString& path);
    void commitPending();
    // Undoes the open transaction; the files it placed keep their answers (keepUnsaved).
    void rollbackPending();
    // The files placed in a transaction that did not commit are in the folder: their rows
    // and answers are written again as soon as the database takes them (kept meanwhile, and
    // on the files' own attributes already).
    void keepUnsaved();
    void deleteMovedSources();

    wxString m_folderPath;
    // Taken when the import starts: a folder switched to meanwhile is not this import's.
    wxString m_databasePath;
    TransferQuestions& m_questions;
    // The mirror setting, read once for the import.
    bool m_mirror = true;
    // The folder's file system: a move from the same one is a rename.
    dev_t m_folderDevice = 0;
    // For the progress the user sees.
    std::size_t m_fileNumber = 1;
    std::size_t m_fileCount = 1;
    std::uint64_t m_bytesBefore = 0;
    std::uint64_t m_bytesTotal = 0;
    std::chrono::steady_clock::time_point m_importStart = std::chrono::steady_clock::now();
    bool m_applyToRest = false;
    std::optional<TagDialogResults> m_savedResults;
    // The last answer the user gave (file name, answer), and one to give again, unasked, to
    // the file of that name when a batch that met a lock is tried again.
    std::optional<std::pair<wxString, TagDialogResults>> m_lastAnswer;
    std::optional<std::pair<wxString, TagDialogResults>> m_replay;
    bool m_inBatch = false;
    // Held during a batch: a lock or full disk met by its writes is told in the batch's message.
    std::optional<Services::HoldProblemReports> m_hold;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
    // Tags looked up under m_transaction's lock; forgotten when a new one begins.
    TagLookups m_tagLookups;
    std::chrono::steady_clock::time_point m_transactionStart;
    std::chrono::steady_clock::time_point m_lastReport;
    std::chrono::milliseconds m_reportInterval = kReportInterval;
    std::chrono::milliseconds m_quickCopy = kQuickCopy;
    // The files placed in the open transaction, with their answers.
    std::vector<std::pair<wxString, TagDialogResults>> m_unsaved;
    // Files of this batch whose rows wait to be written (see keepUnsaved).
    size_t m_keptForLater = 0;
    bool m_stopRequested = false;
    // What the batch's files were when it began (size, file system), for the copies made ahead.
    struct SourceFacts
    {
        std::uint64_t size = 0;
        dev_t device = 0;
        bool regular = false;
    };
    std::vector<SourceFacts> m_sources;
    std::unique_ptr<CopyAhead> m_ahead;
    std::size_t m_aheadNext = 0; // the first file not yet looked at for a copy ahead
    std::vector<wxString> m_arrived;
    // Source and copy of each moved file: the sources go together once the copies are on disk.
    std::vector<std::pair<wxString, wxString>> m_movedSources;
};

// Writes a text file (UTF-8) named fileName into the folder and gives it a document row.
// A file of that name is replaced only after the short "Confirm File Replace" question, and
// goes to the Trash with its tags and description (trashReplacedFile), never destroyed.
// Returns the new document id; 0 when the user declined, the name cannot name a file, or
// the file could not be written (the user is told, and no row is made).
int createFileInFolder(const FolderContext& folder, const wxString& fileName, const wxString& text,
                       TransferQuestions& questions);

// After a row was dragged out of the list: when its file has really left the folder (the
// other side moved it), removes the document and its tag links and returns true. A file
// still there (the drag was refused, cancelled or copied) keeps its description and tags.
bool forgetDraggedOutDocument(const FolderContext& folder, int docId);

// Deletes a directory with everything in it. Links inside are removed, never followed;
// a link given as dir is refused. Refuses "/", any of `protectedDirectories` and any
// directory that holds one. Goes on after a failure inside and reports each one; true
// when dir is gone.
bool RemDirRF(const wxString& dir, const std::vector<wxString>& protectedDirectories,
              const std::function<void(const wxString&)>& report);
