#include "tagging/DocumentEdits.h"

#include "storage/DBDupEntry.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PendingWrites.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagResults.h"

#include <wx/translation.h>

namespace {

// What follows a stored edit of the document: the file's copy of its tags and description,
// then the caller's refresh.
std::function<void()> mirrorThen(const FolderContext& folder, int docId, std::function<void()> stored)
{
    return [folder, docId, stored = std::move(stored)] {
        mirrorDocumentAttributes(folder, docId);
        if (stored)
            stored();
    };
}

// Runs `change` on the document's row inside one transaction and stores the row; then the
// file's copy follows. The lookup reports its own failure (and gives id 0): nothing is
// stored then. `key` names the edit, so that a newer one of the same kind replaces a waiting one.
bool editDocument(const FolderContext& folder, int docId, const wxString& key, std::function<void(DocumentDO&, wxSQLite3Database&)> change,
                  std::function<void()> stored)
{
    return PendingWrites::run(
        folder.databasePath, key,
        [docId, change](wxSQLite3Database& db) {
            DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
            if (doc.getId() != docId)
                return false;
            change(doc, db);
            DocumentDAOBase::update(doc, db);
            return true;
        },
        mirrorThen(folder, docId, std::move(stored)));
}

} // namespace

bool setDocumentTag(const FolderContext& folder, int docId, int tagId, bool linked, std::function<void()> stored)
{
    return editDocument(
        folder, docId, wxString::Format("tag %d of %d", tagId, docId),
        [docId, tagId, linked](DocumentDO& doc, wxSQLite3Database& db) {
            const TagDocDO link(tagId, docId);
            if (linked) {
                try {
                    TagDocDAO::insert(link, db);
                } catch (const DBDupEntry&) {
                    // Linked meanwhile by another window: the box already tells the truth.
                }
            } else {
                TagDocDAO::remove(link, db);
            }
            doc.setTags(tagsText(docId, db));
        },
        std::move(stored));
}

bool setDocumentDescription(const FolderContext& folder, int docId, const wxString& description, std::function<void()> stored)
{
    return editDocument(
        folder, docId, wxString::Format("description of %d", docId),
        [description](DocumentDO& doc, wxSQLite3Database&) { doc.setDescription(description); }, std::move(stored));
}

bool storeTagResults(const FolderContext& folder, const TagDialogResults& results, std::function<void()> stored)
{
    return PendingWrites::run(
        folder.databasePath, wxString::Format("answer for %d", results.docId),
        [results](wxSQLite3Database& db) {
            applyTagResults(results, db);
            return true;
        },
        mirrorThen(folder, results.docId, std::move(stored)));
}

bool storeTagResults(const FolderContext& folder, const TagDialogResults& results, const std::vector<int>& docIds,
                     std::function<void()> stored)
{
    bool now = true;
    TagDialogResults each = results;
    for (size_t i = 0; i < docIds.size(); ++i) {
        each.docId = docIds[i];
        // The writes land in order, so what shows them is refreshed once, after the last.
        if (!storeTagResults(folder, each, i + 1 == docIds.size() ? stored : std::function<void()>()))
            now = false;
    }
    return now;
}

wxString tagEditingBlocked(const FolderContext& folder)
{
    const wxString& path = folder.databasePath;
    if (path.empty())
        return wxString();
    if (PendingWrites::waitsFor(path))
        PendingWrites::retry(path);
    const bool waiting = PendingWrites::waitsFor(path);
    DatabaseTrouble trouble = probeDatabase(path, false);
    if (!isTransient(trouble)) {
        if (!waiting)
            return wxString(); // any other trouble is the folder's, told when it was opened
        // Edits wait only for a lock or a full disk, and the file is not locked now.
        trouble = DatabaseTrouble::Full;
    }
    return _("The tags and description cannot be opened for editing now; nothing has been changed.\n\n")
           + describeTrouble(trouble, path);
}
