#include "tagging/DocumentEdits.h"

#include "storage/DBDupEntry.h"
#include "storage/DocumentDAOBase.h"
#include "storage/PendingWrites.h"
#include "storage/StorageContext.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "tagging/AttributeMirror.h"

namespace {

// Runs `change` on the document's row inside one transaction and stores the row; then the
// file's copy follows. The lookup reports its own failure (and gives id 0): nothing is
// stored then. `key` names the edit, so that a newer one of the same kind replaces a waiting one.
bool editDocument(int docId, const wxString& key, std::function<void(DocumentDO&, wxSQLite3Database&)> change,
                  std::function<void()> stored)
{
    return PendingWrites::run(
        StorageContext::folderDatabasePath(), key,
        [docId, change](wxSQLite3Database& db) {
            DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
            if (doc.getId() != docId)
                return false;
            change(doc, db);
            DocumentDAOBase::update(doc, db);
            return true;
        },
        [docId, stored] {
            mirrorDocumentAttributes(docId);
            if (stored)
                stored();
        });
}

} // namespace

bool setDocumentTag(int docId, int tagId, bool linked, std::function<void()> stored)
{
    return editDocument(
        docId, wxString::Format("tag %d of %d", tagId, docId),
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

bool setDocumentDescription(int docId, const wxString& description, std::function<void()> stored)
{
    return editDocument(
        docId, wxString::Format("description of %d", docId),
        [description](DocumentDO& doc, wxSQLite3Database&) { doc.setDescription(description); }, std::move(stored));
}
