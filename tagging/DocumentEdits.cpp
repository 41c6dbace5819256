#include "tagging/DocumentEdits.h"

#include "storage/Connection.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/StorageContext.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"

#include <functional>

namespace {

// Runs `change` on the document's row inside one transaction and stores the row; then the
// file's copy follows. The lookup reports its own failure (and gives id 0): nothing is
// stored then.
bool editDocument(int docId, const char* operation, const std::function<void(DocumentDO&, wxSQLite3Database&)>& change)
{
    try {
        Connection connection(StorageContext::folderDatabasePath());
        wxSQLite3Database& db = connection.db();
        Transaction transaction(db);
        DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
        if (doc.getId() != docId)
            return false;
        change(doc, db);
        DocumentDAOBase::update(doc, db);
        transaction.commit();
    } catch (const DBNotFound&) {
        return false; // the document is gone: nothing is stored
    } catch (const DBError&) {
        return false; // reported by the data layer
    } catch (const wxSQLite3Exception& e) {
        StorageContext::report(e.GetMessage() + " on " + operation);
        return false;
    }
    mirrorDocumentAttributes(docId);
    return true;
}

} // namespace

bool setDocumentTag(int docId, int tagId, bool linked)
{
    return editDocument(docId, "setDocumentTag", [&](DocumentDO& doc, wxSQLite3Database& db) {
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
    });
}

bool setDocumentDescription(int docId, const wxString& description)
{
    return editDocument(docId, "setDocumentDescription",
                        [&](DocumentDO& doc, wxSQLite3Database&) { doc.setDescription(description); });
}
