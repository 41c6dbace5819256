#include "tagging/TagCommands.h"

#include "storage/DAOSupport.h"
#include "storage/DBError.h"
#include "storage/DocumentDAOBase.h"
#include "storage/StorageContext.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"

#include <functional>

namespace {

// Runs change and then refreshes the `tags` text of every document in docsOf() in the same
// transaction. DBError (already reported) and failures to begin or commit end in false.
bool changeTag(const char* operation, const std::function<std::vector<DocumentDO>(wxSQLite3Database&)>& docsOf,
               const std::function<void(wxSQLite3Database&)>& change)
{
    std::vector<DocumentDO> docs;
    try {
        auto connection = DAOSupport::openForWrite(StorageContext::folderDatabasePath(), operation);
        wxSQLite3Database& db = connection->db();
        try {
            Transaction tx(db);
            // Read before the change: a delete takes the links with it.
            docs = docsOf(db);
            change(db);
            for (DocumentDO& doc : docs) {
                doc.setTags(tagsText(doc.getId(), db));
                DocumentDAOBase::update(doc, db);
            }
            tx.commit();
        } catch (const wxSQLite3Exception& e) {
            DAOSupport::failWrite(e, operation, false);
        }
    } catch (const DBError&) {
        return false;
    }
    mirrorDocumentAttributes(StorageContext::folderPath(), docs);
    return true;
}

} // namespace

bool renameTag(int tagId, const wxString& newName)
{
    return changeTag(
        "renameTag", [tagId](wxSQLite3Database& db) { return DocumentDAOBase::findByTag(tagId, db); },
        [&](wxSQLite3Database& db) { TagDAO::update(TagDO(tagId, newName), db); });
}

bool deleteTag(int tagId)
{
    return changeTag(
        "deleteTag", [tagId](wxSQLite3Database& db) { return DocumentDAOBase::findByTag(tagId, db); },
        [tagId](wxSQLite3Database& db) {
            TagDocDAO::removeByTagId(tagId, db);
            TagDAO::remove(TagDO(tagId, wxString()), db);
        });
}
