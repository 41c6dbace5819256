#include "filelist/FileCommands.h"

#include "filelist/FileOps.h"
#include "platform/OpenDocument.h"
#include "platform/Trash.h"
#include "platform/PathBytes.h"
#include "storage/Connection.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/StorageContext.h"
#include "storage/TagDocDAO.h"
#include "storage/Transaction.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

const char* const kReplaceCaption = "Confirm File Replace";
const char* const kDeleteQuestion = "Are you sure you want to delete the selected files?";
const char* const kDeleteCaption = "Confirm File Delete";

void removeDocument(int docId)
{
    Connection c(StorageContext::folderDatabasePath());
    Transaction t(c.db());
    removeDocument(docId, c.db());
    t.commit();
}

void removeDocument(int docId, wxSQLite3Database& db)
{
    TagDocDAO::removeByDocId(docId, db);
    DocumentDAOBase::remove(DocumentDO(docId, wxString(), wxString(), wxString()), db);
}

std::optional<DocumentDO> findDocument(int docId)
{
    if (docId == 0)
        return std::nullopt;
    try {
        DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId);
        // A failed lookup gives a record with id 0: there is nothing to act on then either.
        if (doc.getId() == 0)
            return std::nullopt;
        return doc;
    } catch (const DBNotFound&) {
        return std::nullopt;
    }
}

wxString replaceQuestion(const wxString& fileName)
{
    return "The folder contains a file named " + fileName + "\n\nWould you like to replace it?";
}

bool confirmReplace(const wxString& fileName, const AskYesNo& ask)
{
    return ask(replaceQuestion(fileName), kReplaceCaption);
}

void forgetReplacedDocument(const wxString& fileName, int exceptId)
{
    Connection c(StorageContext::folderDatabasePath());
    Transaction t(c.db());
    forgetReplacedDocument(fileName, exceptId, c.db());
    t.commit();
}

void forgetReplacedDocument(const wxString& fileName, int exceptId, wxSQLite3Database& db)
{
    try {
        const DocumentDO doc = DocumentDAOBase::findByName(fileName, db);
        if (doc.getId() != 0 && doc.getId() != exceptId)
            removeDocument(doc.getId(), db);
    } catch (const DBNotFound&) {
        // The replaced file had never been listed: no row to forget.
    }
}

wxString fileNameProblem(const wxString& name)
{
    switch (PathBytes::CheckName(name)) {
    case PathBytes::NameFault::None:
        return wxString();
    case PathBytes::NameFault::Empty:
        return "A file name cannot be empty.";
    case PathBytes::NameFault::DotName:
        return wxString::Format("\"%s\" cannot be used as a file name.", name);
    case PathBytes::NameFault::Slash:
        return wxString::Format("A file name cannot contain \"/\": \"%s\".", name);
    case PathBytes::NameFault::Nul:
        return "A file name cannot contain a NUL character.";
    case PathBytes::NameFault::NotAsTyped:
        break;
    }
    return wxString::Format("\"%s\" contains characters that would be stored on disk as a different name "
                            "(characters from U+100000 to U+1000FF stand for raw bytes). "
                            "Please type the name again.", name);
}

RenameResult renameDocumentFile(const wxString& folderPath, int docId, const wxString& newName,
                                const AskYesNo& ask)
{
    const wxString problem = fileNameProblem(newName);
    if (!problem.empty())
        return {RenameStatus::InvalidName, problem};

    std::optional<DocumentDO> doc = findDocument(docId);
    if (!doc)
        return {RenameStatus::NoDocument, wxString()};
    const wxString oldName = doc->getName();
    // A change of letter case alone is ignored, as it always was on case-blind file systems.
    if (oldName.CmpNoCase(newName) == 0)
        return {RenameStatus::Unchanged, wxString()};

    const wxString from = folderPath + oldName;
    const wxString to = folderPath + newName;
    if (!PathBytes::IsEntryOf(folderPath, to))
        return {RenameStatus::InvalidName, fileNameProblem(newName)};
    if (isRealDirectory(to)) {
        return {RenameStatus::Failed,
                wxString::Format("Cannot rename \"%s\" to \"%s\": the folder holds a subfolder of that name.",
                                 oldName, newName)};
    }
    const bool replace = pathExists(to);
    if (replace && !confirmReplace(newName, ask))
        return {RenameStatus::Declined, wxString()};

    if (int err = renameInFolder(from, to, replace)) {
        return {RenameStatus::Failed,
                wxString::Format("Cannot rename \"%s\" to \"%s\": %s", oldName, newName, wxSysErrorMsgStr(err))};
    }

    // The file has its new name; now the rows follow. Should that fail, the file goes back
    // to its old name (if nothing was replaced) so it keeps its description and tags.
    try {
        Connection c(StorageContext::folderDatabasePath());
        Transaction t(c.db());
        if (replace)
            forgetReplacedDocument(newName, docId, c.db());
        doc->setName(newName);
        DocumentDAOBase::update(*doc, c.db());
        t.commit();
    } catch (...) {
        if (!replace)
            renameInFolder(to, from, false);
        throw;
    }
    return {RenameStatus::Renamed, wxString()};
}

wxString deleteForGoodQuestion(const std::vector<wxString>& fileNames)
{
    // A long list would push the buttons off the screen.
    const size_t shown = std::min<size_t>(fileNames.size(), 10);
    wxString list;
    for (size_t i = 0; i < shown; ++i)
        list << fileNames[i] << "\n";
    if (fileNames.size() > shown)
        list << wxString::Format("... and %zu more\n", fileNames.size() - shown);
    return "These files cannot be moved to the Trash (their file system has none):\n\n" + list
           + "\nDelete them permanently? They cannot be restored afterwards.";
}

namespace {

// errno of removing a file for good; unlink(2) removes a link itself and refuses
// directories, so nothing is followed or recursed into.
int unlinkFile(const wxString& path)
{
    return ::unlink(path.fn_str()) == 0 ? 0 : errno;
}

} // namespace

DeleteResult deleteDocuments(const wxString& folderPath, const std::vector<int>& docIds, const AskYesNo& ask)
{
    DeleteResult result;
    if (docIds.empty() || !ask(kDeleteQuestion, kDeleteCaption))
        return result;
    result.confirmed = true;

    std::vector<DocumentDO> withoutTrash;
    for (int id : docIds) {
        std::optional<DocumentDO> doc = findDocument(id);
        if (!doc)
            continue;
        const wxString path = folderPath + doc->getName();
        // A row can carry the name of a subfolder; a folder is not one of the list's files.
        if (isRealDirectory(path)) {
            result.errors.push_back(wxString::Format("Cannot delete \"%s\": %s", doc->getName(), wxSysErrorMsgStr(EISDIR)));
            continue;
        }
        const TrashResult trash = moveToTrash(path);
        switch (trash.status) {
        case TrashStatus::Trashed:
        case TrashStatus::Gone:
            // The file's own tags and description went with it (extended attributes), so a
            // file restored from the Trash is listed with them again.
            removeDocument(id);
            result.deletedIds.push_back(id);
            break;
        case TrashStatus::NotSupported:
            withoutTrash.push_back(*doc);
            break;
        case TrashStatus::Failed:
            result.errors.push_back(wxString::Format("Cannot move \"%s\" to the Trash: %s", doc->getName(), trash.message));
            break;
        }
    }

    if (withoutTrash.empty())
        return result;
    std::vector<wxString> names;
    for (const DocumentDO& doc : withoutTrash)
        names.push_back(doc.getName());
    if (!ask(deleteForGoodQuestion(names), kDeleteCaption))
        return result; // kept, with their rows: the user said no
    for (const DocumentDO& doc : withoutTrash) {
        const int err = unlinkFile(folderPath + doc.getName());
        if (err != 0 && err != ENOENT) {
            result.errors.push_back(wxString::Format("Cannot delete \"%s\": %s", doc.getName(), wxSysErrorMsgStr(err)));
            continue;
        }
        removeDocument(doc.getId());
        result.deletedIds.push_back(doc.getId());
    }
    return result;
}

wxString openDocument(const wxString& folderPath, int docId)
{
    std::optional<DocumentDO> doc = findDocument(docId);
    if (!doc)
        return wxString();
    const wxString path = folderPath + doc->getName();
    if (!pathExists(path))
        return wxString::Format("\"%s\" is no longer in the folder.", doc->getName());
    return openDocumentFile(path);
}
