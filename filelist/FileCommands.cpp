#include "filelist/FileCommands.h"

#include "filelist/FileOps.h"
#include "platform/OpenDocument.h"
#include "storage/Connection.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/StorageContext.h"
#include "storage/TagDocDAO.h"
#include "storage/Transaction.h"

#include <wx/filefn.h>
#include <wx/log.h>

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
    if (name.empty())
        return "A file name cannot be empty.";
    if (name == "." || name == "..")
        return wxString::Format("\"%s\" cannot be used as a file name.", name);
    if (name.Find('/') != wxNOT_FOUND)
        return wxString::Format("A file name cannot contain \"/\": \"%s\".", name);
    if (name.Find(wxUniChar(0)) != wxNOT_FOUND)
        return "A file name cannot contain a NUL character.";
    return wxString();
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

DeleteResult deleteDocuments(const wxString& folderPath, const std::vector<int>& docIds, const AskYesNo& ask)
{
    DeleteResult result;
    if (docIds.empty() || !ask(kDeleteQuestion, kDeleteCaption))
        return result;
    result.confirmed = true;

    for (int id : docIds) {
        std::optional<DocumentDO> doc = findDocument(id);
        if (!doc)
            continue;
        const wxString path = folderPath + doc->getName();
        // unlink(2) removes a link itself and refuses directories: nothing is followed or
        // recursed into. Deleting is permanent; there is no trash here.
        const int err = ::unlink(path.fn_str()) == 0 ? 0 : errno;
        if (err != 0 && err != ENOENT) {
            result.errors.push_back(wxString::Format("Cannot delete \"%s\": %s", doc->getName(), wxSysErrorMsgStr(err)));
            continue;
        }
        removeDocument(id);
        result.deletedIds.push_back(id);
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
