/*
 * Carries out the file list's open, rename, delete and replace commands on a folder's files and
 * its document database. Questions go only through an AskYesNo callback, and failures come back as
 * texts. Most operations come in two forms: one opens its own Connection and Transaction on
 * folder.databasePath, the other works on a caller's wxSQLite3Database so it joins that caller's
 * transaction. Lookups go through findDocument, which turns id 0 or a DBNotFound into no value. A
 * replaced file is moved to the Trash by trashReplaced, after its row's tags and description are
 * copied into its file attributes, and its row is removed only once the rename succeeded.
 */
#include "filelist/FileCommands.h"

#include "filelist/FileOps.h"
#include "platform/OpenDocument.h"
#include "platform/Trash.h"
#include "platform/DisplayName.h"
#include "platform/FileAttributes.h"
#include "platform/PathBytes.h"
#include "storage/Connection.h"
#include "storage/DAOSupport.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/TagDocDAO.h"
#include "storage/Transaction.h"

#include <wx/translation.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

// wxTRANSLATE only marks the text for extraction; the stored pointer stays untranslated, and each
// caller translates it with wxGetTranslation when asking.
const char* const kReplaceCaption = wxTRANSLATE("Confirm File Replace");
const char* const kDeleteCaption = wxTRANSLATE("Confirm File Delete");

// commit is reached only after both the tag links and the row were removed, so the two deletions
// are committed together.
void removeDocument(const FolderContext& folder, int docId)
{
    Connection c(folder.databasePath);
    Transaction t(c.db());
    removeDocument(docId, c.db());
    t.commit();
}

// Links go before the row they point at; remove is given a record with only the id set, the other
// fields empty.
void removeDocument(int docId, wxSQLite3Database& db)
{
    TagDocDAO::removeByDocId(docId, db);
    DocumentDAOBase::remove(DocumentDO(docId, wxString(), wxString(), wxString()), db);
}

namespace {

// A failed lookup gives a record with id 0: there is nothing to act on then either.
std::optional<DocumentDO> found(const std::function<DocumentDO()>& lookup)
{
    // Only DBNotFound is turned into no value; any other exception from the lookup reaches the
    // caller.
    try {
        DocumentDO doc = lookup();
        if (doc.getId() == 0)
            return std::nullopt;
        return doc;
    } catch (const DBNotFound&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<DocumentDO> findDocument(const FolderContext& folder, int docId)
{
    // Id 0 is answered without touching the database, matching found's reading of id 0 as absent.
    if (docId == 0)
        return std::nullopt;
    // The lambda captures docId and folder by reference, which holds because found calls it before
    // returning.
    return found([&] { return DocumentDAOBase::findByPrimaryKey(docId, folder.databasePath); });
}

std::optional<DocumentDO> findDocument(int docId, wxSQLite3Database& db)
{
    if (docId == 0)
        return std::nullopt;
    return found([&] { return DocumentDAOBase::findByPrimaryKey(docId, db); });
}

wxString replaceQuestion(const wxString& fileName)
{
    // displayName is used for showing the name; the file name itself is left as passed.
    return _("The folder contains a file named ") + displayName(fileName) + _("\n\nWould you like to replace it?");
}

bool confirmReplace(const wxString& fileName, const AskYesNo& ask)
{
    // The caption is translated at call time, when the question is put.
    return ask(replaceQuestion(fileName), wxGetTranslation(kReplaceCaption));
}

namespace {

// With db null the document is read through databasePath; with db set, on that connection, so an
// import reads inside its own transaction.
wxString trashReplaced(const wxString& folderPath, const wxString& databasePath, const wxString& fileName,
                       wxSQLite3Database* db)
{
    // folderPath is joined without a separator, so it must end with "/": "/home/u/docs/" and
    // "a.txt" give "/home/u/docs/a.txt".
    const wxString path = folderPath + fileName;
    // No file under that name: it is already free, so nothing is written or trashed and the empty
    // text means success.
    if (!pathExists(path))
        return wxString();
    // The database holds the file's tags and description; the file takes them along.
    try {
        const DocumentDO doc = db ? DocumentDAOBase::findByName(fileName, *db)
                                  : DocumentDAOBase::findByName(fileName, databasePath);
        // Id 0 means no listed document, and the file's existing attributes are left as they are.
        if (doc.getId() != 0) {
            FileAttributes::write(path, FileAttributes::kTags, doc.getTags());
            FileAttributes::write(path, FileAttributes::kComment, doc.getDescription());
        }
    } catch (const DBNotFound&) {
        // Never listed: whatever it carries, it keeps.
    }
    // Attributes are written before the move, so they travel with the file into the Trash.
    const TrashResult trash = moveToTrash(path);
    switch (trash.status) {
    case TrashStatus::Trashed:
    // Gone is treated like Trashed: either way the name is free now.
    case TrashStatus::Gone:
        return wxString();
    // The file stays in place; the non-empty text tells the caller to replace nothing.
    case TrashStatus::NotSupported:
        return wxString::Format(_("\"%s\" was not replaced: its file system has no Trash, so the file would be "
                                "lost for good.\n\nChoose another name, or delete \"%s\" first if you no "
                                "longer need it."),
                                displayName(fileName), displayName(fileName));
    // Failed leaves the switch and gets the general message with trash.message; attributes already
    // written stay on the file.
    case TrashStatus::Failed:
        break;
    }
    return wxString::Format(_("\"%s\" was not replaced: it could not be moved to the Trash (%s).\n\n"
                            "Choose another name, or move \"%s\" away first."),
                            displayName(fileName), trash.message, displayName(fileName));
}

} // namespace

// Reads the replaced file's document through the folder's database path.
wxString trashReplacedFile(const FolderContext& folder, const wxString& fileName)
{
    return trashReplaced(folder.folderPath, folder.databasePath, fileName, nullptr);
}

// An empty database path is passed because the document is read on db instead.
wxString trashReplacedFile(const wxString& folderPath, const wxString& fileName, wxSQLite3Database& db)
{
    return trashReplaced(folderPath, wxString(), fileName, &db);
}

// Wraps the db form in its own connection and transaction.
void forgetReplacedDocument(const FolderContext& folder, const wxString& fileName, int exceptId)
{
    Connection c(folder.databasePath);
    Transaction t(c.db());
    forgetReplacedDocument(fileName, exceptId, c.db());
    t.commit();
}

void forgetReplacedDocument(const wxString& fileName, int exceptId, wxSQLite3Database& db)
{
    try {
        const DocumentDO doc = DocumentDAOBase::findByName(fileName, db);
        // exceptId keeps the renamed document's own row: forgetReplacedDocument("b.txt", 7, db)
        // removes the row of "b.txt" unless its id is 7; an id 0 row is never touched.
        if (doc.getId() != 0 && doc.getId() != exceptId)
            removeDocument(doc.getId(), db);
    } catch (const DBNotFound&) {
        // The replaced file had never been listed: no row to forget.
    }
}

// Maps the verdict of PathBytes::CheckName to a message for the user; None gives the empty text
// that means the name is usable.
wxString fileNameProblem(const wxString& name)
{
    // Computed once before the switch for the cases that quote the name.
    const wxString shown = displayName(name);
    switch (PathBytes::CheckName(name)) {
    case PathBytes::NameFault::None:
        return wxString();
    case PathBytes::NameFault::Empty:
        return _("A file name cannot be empty. Please type a name.");
    case PathBytes::NameFault::DotName:
        return wxString::Format(_("\"%s\" cannot be used as a file name. Please choose another name."), shown);
    case PathBytes::NameFault::Slash:
        return wxString::Format(_("\"%s\" cannot be used as a file name: a name cannot contain \"/\". "
                                "Please choose another name."),
                                shown);
    case PathBytes::NameFault::Nul:
        return _("A file name cannot contain a NUL character. Please choose another name.");
    // NotAsTyped leaves the switch to reach the final message.
    case PathBytes::NameFault::NotAsTyped:
        break;
    }
    return wxString::Format(_("\"%s\" contains characters that would be stored on disk as a different name "
                            "(characters from U+100000 to U+1000FF stand for raw bytes). "
                            "Please type the name again."), shown);
}

size_t renameSelectionLength(const wxString& name)
{
    // Find with true searches from the end, so the last dot counts: "draft.txt" gives 5 ("draft"),
    // "archive.tar.gz" gives 11 ("archive.tar"), ".bashrc" has its dot at 0 and gives 7,
    // "groceries" finds none and gives 9.
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND || dot == 0 ? name.length() : static_cast<size_t>(dot);
}

RenameResult renameDocumentFile(const FolderContext& folder, int docId, const wxString& newName,
                                const AskYesNo& ask)
{
    const wxString& folderPath = folder.folderPath;
    // The name is checked before any lookup or disk access, so a bad name changes nothing.
    const wxString problem = fileNameProblem(newName);
    if (!problem.empty())
        return {RenameStatus::InvalidName, problem};

    // The document may have been deleted since the list was shown; then nothing is done.
    std::optional<DocumentDO> doc = findDocument(folder, docId);
    if (!doc)
        return {RenameStatus::NoDocument, wxString()};
    // Example: "Notes.txt" to "notes.TXT" compares equal without case, so Unchanged is returned
    // and neither the file nor the row changes.
    const wxString oldName = doc->getName();
    // A change of letter case alone is ignored, as it always was on case-blind file systems.
    if (oldName.CmpNoCase(newName) == 0)
        return {RenameStatus::Unchanged, wxString()};

    const wxString from = folderPath + oldName;
    const wxString to = folderPath + newName;
    const wxString shownOld = displayName(oldName);
    const wxString shownNew = displayName(newName);
    // The joined path must still be an entry of this folder; if not, the result is InvalidName.
    if (!PathBytes::IsEntryOf(folderPath, to))
        return {RenameStatus::InvalidName, fileNameProblem(newName)};
    // A subfolder with the new name is refused before any question, so it is never offered for
    // replacement.
    if (isRealDirectory(to)) {
        return {RenameStatus::Failed,
                wxString::Format(_("\"%s\" was not renamed: the folder holds a subfolder named \"%s\".\n\n"
                                 "Choose another name."),
                                 shownOld, shownNew)};
    }
    // Remembered because it decides, after the rename, both the Trash note in a failure message
    // and whether the old row is forgotten.
    const bool replace = pathExists(to);
    std::optional<TrashedDocument> replaced;
    if (replace) {
        if (!confirmReplace(newName, ask))
            return {RenameStatus::Declined, wxString()};
        // Only a file that is still there may take the other's place.
        if (!pathExists(from))
            return {RenameStatus::Failed, wxString::Format(_("\"%s\" was not renamed: %s\n\nIt may have been "
                                                           "moved or deleted by another program."),
                                                           shownOld, wxSysErrorMsgStr(ENOENT))};
        replaced.emplace();
        // The row and the file's device and inode are read before trashReplacedFile moves the
        // file; afterwards they could no longer be read from the folder.
        const std::optional<RemovedDocument> row = readRemovedDocument(folder, newName);
        const std::optional<FileState> state = fileState(to);
        const wxString trouble = trashReplacedFile(folder, newName);
        // Trashing failed or is impossible: the rename is not attempted and both files stay.
        if (!trouble.empty())
            return {RenameStatus::Failed, trouble};
        if (state)
            replaced->item = findTrashedItem(to, state->dev, state->ino);
        // Without a row, a record with id 0, the new name and empty texts is kept in its place.
        replaced->document = row ? *row : RemovedDocument{DocumentDO(0, newName, wxString(), wxString()), {}};
        // Without a Trash item there is nothing for Undo to bring back, so no replaced file is
        // reported.
        if (!replaced->item.found())
            replaced.reset();
    }

    // Never over a file: one that appears meanwhile is kept (EEXIST).
    if (int err = renameInFolder(from, to, false)) {
        wxString text = wxString::Format(_("\"%s\" could not be renamed to \"%s\": %s"), shownOld, shownNew,
                                         wxSysErrorMsgStr(err));
        // The replaced file is already in the Trash at this point, so the user is told where to
        // find it.
        if (replace)
            text += wxString::Format(_("\n\nThe other \"%s\" is in the Trash; restore it from there if you need it."),
                                     shownNew);
        return {RenameStatus::Failed, text};
    }

    // The file has its new name; now the rows follow. Should that fail, the file goes back
    // to its old name so it keeps its description and tags.
    try {
        Connection c(folder.databasePath);
        Transaction t(c.db());
        // The replaced file's row is removed in the same transaction as the rename, sparing docId.
        if (replace)
            forgetReplacedDocument(newName, docId, c.db());
        doc->setName(newName);
        DocumentDAOBase::update(*doc, c.db());
        t.commit();
    } catch (...) {
        // The file is renamed back before the exception continues, so file name and row agree
        // again.
        renameInFolder(to, from, false);
        throw;
    }
    // replaced is non-empty only when a file was trashed and found there.
    return {RenameStatus::Renamed, wxString(), replaced};
}

wxString deleteForGoodQuestion(const std::vector<wxString>& fileNames)
{
    // A long list would push the buttons off the screen.
    const size_t shown = std::min<size_t>(fileNames.size(), 10);
    wxString list;
    for (size_t i = 0; i < shown; ++i)
        list << displayName(fileNames[i]) << "\n";
    if (fileNames.size() > shown)
        list << wxString::Format(_("... and %zu more\n"), fileNames.size() - shown);
    return _("These files cannot be moved to the Trash (their file system has none):\n\n") + list
           + _("\nDelete them permanently? They cannot be restored afterwards.");
}

namespace {

// errno of removing a file for good; unlink(2) removes a link itself and refuses
// directories, so nothing is followed or recursed into.
int unlinkFile(const wxString& path)
{
    // errno is read right after the failed call, before anything else can change it.
    return ::unlink(path.fn_str()) == 0 ? 0 : errno;
}

} // namespace

wxString deleteQuestion(const FolderContext& folder, const std::vector<int>& docIds)
{
    // With one id whose document is found the question names the file; a missing document falls
    // back to the counted form, "Move 1 file to the Trash?".
    if (docIds.size() == 1)
        if (const std::optional<DocumentDO> doc = findDocument(folder, docIds[0]))
            return wxString::Format(_("Move \"%s\" to the Trash?"), displayName(doc->getName()));
    return wxString::Format(wxPLURAL("Move %zu file to the Trash?", "Move %zu files to the Trash?", docIds.size()),
                            docIds.size());
}

DeleteResult deleteDocuments(const FolderContext& folder, const std::vector<int>& docIds, const AskYesNo& ask)
{
    const wxString& folderPath = folder.folderPath;
    DeleteResult result;
    // An empty list returns without asking, and confirmed stays false for a No too.
    if (docIds.empty() || !ask(deleteQuestion(folder, docIds), wxGetTranslation(kDeleteCaption)))
        return result;
    result.confirmed = true;

    std::vector<DocumentDO> withoutTrash;
    // One connection and one transaction for the whole selection, committed once at the end:
    // a thousand files cost one sync of the database, not a thousand. A file whose row is
    // still there after a failure is only a row without a file, which the next load drops.
    std::unique_ptr<Connection> connection;
    try {
        connection = DAOSupport::openForWrite(folder.databasePath, "deleteDocuments");
    } catch (const DBError&) {
        // Nothing was moved yet, so returning here leaves every file and row as it was.
        return result; // storage has told the user; nothing was moved
    }
    wxSQLite3Database& db = connection->db();
    std::optional<Transaction> tx;
    try {
        // An immediate SQLite transaction takes the write lock at its start, so no other writer
        // slips in between the row reads and the deletions.
        tx.emplace(db, Transaction::Immediate);
    } catch (const wxSQLite3Exception& e) {
        DAOSupport::reportFailure(e, "deleteDocuments", folder.databasePath);
        return result;
    }
    for (int id : docIds) {
        // Read on the transaction's connection; ids whose row is already gone are skipped without
        // an error.
        const std::optional<DocumentDO> doc = findDocument(id, db);
        if (!doc)
            continue;
        const wxString path = folderPath + doc->getName();
        // A row can carry the name of a subfolder; a folder is not one of the list's files.
        if (isRealDirectory(path)) {
            result.errors.push_back(wxString::Format(_("\"%s\" was not deleted: it is a subfolder, not a file of the "
                                                     "list. Use your file manager to delete folders."),
                                                     displayName(doc->getName())));
            continue;
        }
        // Read before the move so the row as it was can be handed to Undo.
        std::optional<RemovedDocument> before = readRemovedDocument(db, id);
        const TrashResult trash = moveToTrash(path);
        switch (trash.status) {
        case TrashStatus::Trashed:
        case TrashStatus::Gone:
            // The file's own tags and description went with it (extended attributes), so a
            // file restored from the Trash is listed with them again.
            removeDocument(id, db);
            // Only a trashed file found in the Trash with a recorded row is offered for Undo; a
            // Gone file is counted as deleted but has nothing to restore.
            if (trash.status == TrashStatus::Trashed && trash.item.found() && before)
                result.trashed.push_back({*before, trash.item});
            result.deletedIds.push_back(id);
            break;
        case TrashStatus::NotSupported:
            // Kept with its row until the second question is answered.
            withoutTrash.push_back(*doc);
            break;
        // The row stays, so the file keeps its description and tags.
        case TrashStatus::Failed:
            result.errors.push_back(wxString::Format(_("\"%s\" could not be moved to the Trash: %s\n\nIt is still in "
                                                     "the folder with its description and tags. Check that you may "
                                                     "change the folder, then try again."),
                                                     displayName(doc->getName()), trash.message));
            break;
        }
    }

    // Before any question: nothing may wait for the lock while the user thinks.
    try {
        // A failed commit is reported, and the second question is still asked.
        tx->commit();
    } catch (const wxSQLite3Exception& e) {
        DAOSupport::reportFailure(e, "deleteDocuments", folder.databasePath);
    }
    // The transaction is destroyed before the connection it runs on.
    tx.reset();
    connection.reset();

    if (withoutTrash.empty())
        return result;
    std::vector<wxString> names;
    for (const DocumentDO& doc : withoutTrash)
        names.push_back(doc.getName());
    if (!ask(deleteForGoodQuestion(names), wxGetTranslation(kDeleteCaption)))
        return result; // kept, with their rows: the user said no
    for (const DocumentDO& doc : withoutTrash) {
        const int err = unlinkFile(folderPath + doc.getName());
        // ENOENT counts as deleted: the file is already gone, so its row goes too.
        if (err != 0 && err != ENOENT) {
            result.errors.push_back(wxString::Format(_("\"%s\" could not be deleted: %s\n\nIt is still in the "
                                                     "folder with its description and tags."),
                                                     displayName(doc.getName()), wxSysErrorMsgStr(err)));
            continue;
        }
        // The shared connection is closed by now, so each row is removed in its own transaction.
        removeDocument(folder, doc.getId());
        result.deletedIds.push_back(doc.getId());
    }
    return result;
}

wxString openDocument(const FolderContext& folder, int docId)
{
    std::optional<DocumentDO> doc = findDocument(folder, docId);
    if (!doc)
        return wxString();
    const wxString path = folder.folderPath + doc->getName();
    // Checked first so a missing file gets a message about the folder rather than whatever the
    // opener reports.
    if (!pathExists(path))
        return wxString::Format(_("\"%s\" could not be opened: it is no longer in the folder. Another program may "
                                "have moved or deleted it."),
                                displayName(doc->getName()));
    // The opener's error text, empty on success, is passed through.
    return openDocumentFile(path);
}
