/*
 * Tag renaming, tag deleting and the removal of unused tags, each written through changeTag.
 * changeTag opens the database for writing and runs one immediate transaction: it reads the
 * documents concerned, applies the change, rewrites each document's tags text and commits. It then
 * passes those documents to mirrorDocumentAttributes. Its outcome maps to Done, TryLater or
 * Failed. renameTag checks the new name with tagRenameProblem before anything is opened, while
 * unusedTags only reads.
 */
#include "tagging/TagCommands.h"

#include "storage/DAOSupport.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DBUnavailable.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagResults.h"

#include <wx/translation.h>

#include <functional>
#include <unordered_set>

namespace {

// TryLater comes only from a transient DBUnavailable, so callers can offer a retry; every other
// failure is Failed.
enum class Change { Done, TryLater, Failed };

// Runs change and then refreshes the `tags` text of every document in docsOf() in the same
// transaction, which takes the write lock before it reads: a lock is met before anything is
// read or changed. DBError (already reported) and failures to begin or commit end in Failed,
// or in TryLater when the file is locked or its disk full (told once, naming the file).
Change changeTag(const FolderContext& folder, const char* operation,
                 const std::function<std::vector<DocumentDO>(wxSQLite3Database&)>& docsOf,
                 const std::function<void(wxSQLite3Database&)>& change)
{
    std::vector<DocumentDO> docs;
    try {
        auto connection = DAOSupport::openForWrite(folder.databasePath, operation);
        wxSQLite3Database& db = connection->db();
        try {
            Transaction tx(db, Transaction::Immediate);
            // Read before the change: a delete takes the links with it.
            docs = docsOf(db);
            change(db);
            for (DocumentDO& doc : docs) {
                // The text is rebuilt from the links after the change. A renamed tag therefore
                // shows its new name, and a deleted tag drops out of the text.
                doc.setTags(tagsText(doc.getId(), db));
                DocumentDAOBase::update(doc, db);
            }
            tx.commit();
        } catch (const wxSQLite3Exception& e) {
            DAOSupport::failWrite(e, operation, false, folder.databasePath);
        }
    } catch (const DBUnavailable& e) {
        // A locked file or a full disk counts as transient, so the user may try again; any other
        // unavailability ends the attempt.
        return e.transient() ? Change::TryLater : Change::Failed;
    } catch (const DBError&) {
        return Change::Failed;
    }
    // Mirroring happens only after the transaction's block has finished, and only for the
    // documents read inside it. For removeUnusedTags that list is empty, so nothing is mirrored.
    mirrorDocumentAttributes(folder.folderPath, docs);
    return Change::Done;
}

} // namespace

namespace {

wxString trimmed(wxString s)
{
    s.Trim(true);
    s.Trim(false);
    return s;
}

// The tag that already has this exact name, 0 when none.
int tagNamed(const wxString& databasePath, const wxString& name)
{
    try {
        return TagDAO::findByName(name, databasePath).getId();
    } catch (const DBNotFound&) {
        return 0;
    }
}

} // namespace

wxString tagRenameProblem(const FolderContext& folder, int tagId, const wxString& newName)
{
    // The length is checked before trimming, so spaces around the name count towards the limit.
    if (newName.length() > kMaxTagNameLength)
        return tagLengthMessage();
    const wxString name = trimmed(newName);
    if (name.empty())
        return _("A tag name cannot be empty.");
    if (name.Contains(","))
        return _("A tag name cannot contain a comma: commas separate the tags of a file. Please choose another name.");
    const int other = tagNamed(folder.databasePath, name);
    // A match on the tag's own id is allowed, so renaming a tag to the name it already has passes
    // the check.
    if (other != 0 && other != tagId)
        return wxString::Format(_("There is already a tag named \"%s\". Please choose another name."), name);
    return wxString();
}

TagRenameResult renameTag(const FolderContext& folder, int tagId, const wxString& newName)
{
    TagRenameResult result;
    result.message = tagRenameProblem(folder, tagId, newName);
    if (!result.message.empty())
        return result;
    // The name is trimmed the same way as in the check, so the stored name is the one that was
    // validated.
    const wxString name = trimmed(newName);
    const Change done = changeTag(folder,
        "renameTag", [tagId](wxSQLite3Database& db) { return DocumentDAOBase::findByTag(tagId, db); },
        [&](wxSQLite3Database& db) { TagDAO::update(TagDO(tagId, name), db); });
    // On Failed both flags stay false, and the message is empty.
    result.renamed = done == Change::Done;
    result.tryLater = done == Change::TryLater;
    return result;
}

bool deleteTag(const FolderContext& folder, int tagId, bool* tryLater)
{
    const Change done = changeTag(folder,
        "deleteTag", [tagId](wxSQLite3Database& db) { return DocumentDAOBase::findByTag(tagId, db); },
        [tagId](wxSQLite3Database& db) {
            // The links go first, then the tag row. Both happen in the same transaction, so a
            // failure leaves neither removed.
            TagDocDAO::removeByTagId(tagId, db);
            TagDAO::remove(TagDO(tagId, wxString()), db);
        });
    // tryLater may be null when the caller does not need to know.
    if (tryLater)
        *tryLater = done == Change::TryLater;
    return done == Change::Done;
}

std::vector<TagDO> unusedTags(const FolderContext& folder)
{
    std::vector<TagDO> unused;
    auto c = DAOSupport::openForLookup(folder.databasePath, "unusedTags");
    if (!c)
        return unused;
    std::unordered_set<int> used;
    // The set holds every tag id that has at least one link. A tag missing from it is on no
    // document.
    wxSQLite3ResultSet rs = c->db().ExecuteQuery("SELECT DISTINCT tag_id FROM tag_doc");
    while (rs.NextRow())
        used.insert(rs.GetInt(0));
    for (const TagDO& tag : TagDAO::findByAll(c->db()))
        if (!used.count(tag.getId()))
            unused.push_back(tag);
    return unused;
}

bool removeUnusedTags(const FolderContext& folder, bool* tryLater)
{
    const Change done = changeTag(folder,
        "removeUnusedTags", [](wxSQLite3Database&) { return std::vector<DocumentDO>(); },
        [](wxSQLite3Database& db) { db.ExecuteUpdate("DELETE FROM tag WHERE id NOT IN (SELECT tag_id FROM tag_doc)"); });
    if (tryLater)
        *tryLater = done == Change::TryLater;
    return done == Change::Done;
}
