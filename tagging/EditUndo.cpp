/*
 * Builds undo steps for edits to documents' tags and descriptions and for renaming or deleting
 * tags, and replays them against a folder database. Each undo and redo runs through writeFolder,
 * which wraps the work in one immediate transaction. Inside it, every document or tag is first
 * checked against the state the step recorded; a mismatch sets a refusal and returns before
 * anything is written, so a step applies whole or not at all. File attributes are mirrored only
 * after the commit. Factory functions drop steps that would change nothing, and helpers snapshot
 * tag ids and links beforehand so a step knows which tags an edit made or a deletion cut.
 */
#include "tagging/EditUndo.h"

#include "platform/DisplayName.h"
#include "storage/DAOSupport.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DBUnavailable.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagCommands.h"

#include <wx/translation.h>

#include <functional>

namespace {

// Returns the name, description and linked tag ids. It gives nullopt when there is no row, whether
// the lookup throws DBNotFound or answers with a different id.
std::optional<DocumentState> readState(int docId, wxSQLite3Database& db)
{
    try {
        const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(docId, db);
        if (doc.getId() != docId)
            return std::nullopt;
        DocumentState state;
        state.name = doc.getName();
        state.description = doc.getDescription();
        for (const TagDocDO& link : TagDocDAO::findByType(docId, db))
            state.tagIds.insert(link.getTagId());
        return state;
    } catch (const DBNotFound&) {
        return std::nullopt;
    }
}

bool tagExists(int tagId, wxSQLite3Database& db)
{
    try {
        // The id comparison covers a lookup that answers with an empty tag instead of throwing.
        return TagDAO::findByPrimaryKey(tagId, db).getId() == tagId;
    } catch (const DBNotFound&) {
        return false;
    }
}

// Done also covers a change that set a refusal and wrote nothing, so callers check their refusal
// text afterwards.
enum class Written { Done, TryLater, Failed };

// Runs `change` in one transaction that takes the write lock first, so what it checks
// stays true until it commits. DBError (reported by storage) ends in Failed; a lock or a
// full disk in TryLater.
Written writeFolder(const FolderContext& folder, const char* operation,
                    const std::function<void(wxSQLite3Database&)>& change)
{
    try {
        auto connection = DAOSupport::openForWrite(folder.databasePath, operation);
        wxSQLite3Database& db = connection->db();
        try {
            // tx is declared inside the try block, so a throw from change destroys it, rolling the
            // transaction back, before the handler calls failWrite.
            Transaction tx(db, Transaction::Immediate);
            change(db);
            tx.commit();
        } catch (const wxSQLite3Exception& e) {
            DAOSupport::failWrite(e, operation, false, folder.databasePath);
        }
    } catch (const DBUnavailable& e) {
        // A transient DBUnavailable, such as a lock or a full disk, may succeed on a later try.
        return e.transient() ? Written::TryLater : Written::Failed;
    } catch (const DBError&) {
        return Written::Failed;
    }
    return Written::Done;
}

UndoOutcome notWritten(Written written)
{
    // Storage has told the user about a failure; a lock may let go in a moment.
    if (written == Written::TryLater)
        return UndoOutcome::refused(_("The database could not be written just now, so nothing was changed. "
                                      "Please try again in a moment."),
                                    true);
    // Failed carries an empty message because storage has already told the user.
    return UndoOutcome::refused(wxString(), true);
}

class DocumentEditStep : public UndoStep
{
public:
    DocumentEditStep(const FolderContext& folder, DocumentEditKind kind, std::vector<DocumentChange> changes,
                     std::vector<TagDO> madeTags)
        : m_folder(folder), m_kind(kind), m_changes(std::move(changes)), m_madeTags(std::move(madeTags))
    {
    }

    wxString name() const override
    {
        switch (m_kind) {
        case DocumentEditKind::Tags:
            return _("Edit Tags");
        case DocumentEditKind::Description:
            return _("Description");
        case DocumentEditKind::Properties:
            break;
        }
        // Properties breaks out of the switch to reach this return, as would any kind the switch
        // does not list.
        return _("Properties");
    }

    UndoOutcome undo() override { return putBack(false); }
    UndoOutcome redo() override { return putBack(true); }

    // Merges consecutive description edits of the same single document in the same database: the
    // step keeps its own before and takes the later after. For example, typing "a" and then "ab"
    // gives steps ""→"a" and "a"→"ab"; merged, one undo goes from "ab" back to "".
    bool absorb(const UndoStep& next) override
    {
        const auto* other = dynamic_cast<const DocumentEditStep*>(&next);
        if (!other || m_kind != DocumentEditKind::Description || other->m_kind != DocumentEditKind::Description ||
            m_changes.size() != 1 || other->m_changes.size() != 1 ||
            m_changes[0].docId != other->m_changes[0].docId || m_folder.databasePath != other->m_folder.databasePath)
            return false;
        m_changes[0].after = other->m_changes[0].after;
        return true;
    }

    // documentEditStep never hands out a step with no changes.
    bool empty() const { return m_changes.empty(); }

private:
    // forward true is redo: each document is expected at its before state and moved to after. Undo
    // expects after and moves to before.
    UndoOutcome putBack(bool forward)
    {
        UndoOutcome outcome;
        wxString refusal;
        const Written written = writeFolder(m_folder, "undo", [&](wxSQLite3Database& db) {
            // Every document first: either all go back or none does.
            for (const DocumentChange& change : m_changes) {
                const std::optional<DocumentState> now = readState(change.docId, db);
                const DocumentState& expected = forward ? change.before : change.after;
                if (!now) {
                    // The recorded name is used because the row is gone.
                    refusal = wxString::Format(_("\"%s\" is no longer in the folder, so its description and tags "
                                                 "were not changed."),
                                               displayName(change.after.name));
                    return;
                }
                // A document that another edit has changed since refuses the whole step.
                if (!now->sameContent(expected)) {
                    refusal = wxString::Format(_("The description or tags of \"%s\" were changed since, so they "
                                                 "were left as they are."),
                                               displayName(now->name));
                    return;
                }
            }
            // Tags that the undo removed are restored before relinking. Without this, tagExists
            // would skip them and the redo would leave their links out.
            if (forward)
                m_madeTags.restore(db);
            for (const DocumentChange& change : m_changes) {
                const DocumentState& from = forward ? change.before : change.after;
                const DocumentState& to = forward ? change.after : change.before;
                // Only the difference in links is touched. For example, going from {1,2} to {2,3}
                // removes link 1, adds 3 and leaves 2.
                for (int tagId : from.tagIds)
                    if (!to.tagIds.count(tagId))
                        TagDocDAO::remove(TagDocDO(tagId, change.docId), db);
                for (int tagId : to.tagIds)
                    if (!from.tagIds.count(tagId) && tagExists(tagId, db)) // a tag deleted since stays deleted
                        TagDocDAO::insert(TagDocDO(tagId, change.docId), db);
                DocumentDO doc = DocumentDAOBase::findByPrimaryKey(change.docId, db);
                doc.setDescription(to.description);
                // The tags text is recomputed from the links now stored, so a skipped deleted tag
                // does not appear in it.
                doc.setTags(tagsText(change.docId, db));
                DocumentDAOBase::update(doc, db);
                outcome.docIds.push_back(change.docId);
            }
            // On undo, once links are gone, tags the edit made that nothing links any more are
            // deleted and remembered for the next redo.
            if (!forward)
                m_madeTags.removeUnused(db);
        });
        if (written != Written::Done)
            return notWritten(written);
        if (!refusal.empty())
            return UndoOutcome::refused(refusal, false);
        // Mirroring happens after the commit, one document at a time, each through its own
        // connection and pref check.
        for (int docId : outcome.docIds)
            mirrorDocumentAttributes(m_folder, docId);
        outcome.done = true;
        return outcome;
    }

    FolderContext m_folder;
    DocumentEditKind m_kind;
    std::vector<DocumentChange> m_changes;
    MadeTags m_madeTags;
};

class TagRenameStep : public UndoStep
{
public:
    TagRenameStep(const FolderContext& folder, int tagId, const wxString& oldName, const wxString& newName)
        : m_folder(folder), m_tagId(tagId), m_oldName(oldName), m_newName(newName)
    {
    }
    wxString name() const override { return _("Rename Tag"); }
    UndoOutcome undo() override { return rename(m_newName, m_oldName); }
    UndoOutcome redo() override { return rename(m_oldName, m_newName); }

private:
    UndoOutcome rename(const wxString& from, const wxString& to)
    {
        TagDO now;
        try {
            // The tag is read through a lookup by path, outside any transaction, before renameTag
            // writes.
            now = TagDAO::findByPrimaryKey(m_tagId, m_folder.databasePath);
        } catch (const DBNotFound&) {
        }
        // Refuses when the tag is gone or its name is no longer exactly `from`, for example after
        // another rename.
        if (now.getId() != m_tagId || now.getName() != from)
            return UndoOutcome::refused(wxString::Format(_("The tag \"%s\" was renamed or deleted since, so it was "
                                                           "left as it is."),
                                                         displayName(from)),
                                        false);
        const TagRenameResult renamed = renameTag(m_folder, m_tagId, to);
        if (!renamed) {
            if (renamed.tryLater)
                return notWritten(Written::TryLater);
            return UndoOutcome::refused(renamed.message, true); // another tag took the name meanwhile
        }
        UndoOutcome outcome;
        outcome.done = true;
        outcome.tagsChanged = true;
        return outcome;
    }

    FolderContext m_folder;
    int m_tagId;
    wxString m_oldName;
    wxString m_newName;
};

class TagDeleteStep : public UndoStep
{
public:
    TagDeleteStep(const FolderContext& folder, std::vector<DeletedTag> tags, bool unused)
        : m_folder(folder), m_tags(std::move(tags)), m_unused(unused)
    {
    }
    wxString name() const override { return m_unused ? _("Remove Unused Tags") : _("Delete Tag"); }

    UndoOutcome undo() override
    {
        wxString refusal;
        std::vector<DocumentDO> touched;
        const Written written = writeFolder(m_folder, "undo", [&](wxSQLite3Database& db) {
            for (const DeletedTag& deleted : m_tags) {
                try {
                    // Any tag holding a deleted one's name refuses the whole step before any tag
                    // is brought back.
                    TagDAO::findByName(deleted.tag.getName(), db);
                    refusal = wxString::Format(_("There is a tag named \"%s\" again, so the deleted one was not "
                                                 "brought back. Rename that tag first."),
                                               displayName(deleted.tag.getName()));
                    return;
                } catch (const DBNotFound&) {
                    // The name is free.
                }
            }
            for (DeletedTag& deleted : m_tags) {
                // The tag takes its own id back where it is free (ids are never handed out
                // twice), so whatever remembers the id finds it again.
                if (tagExists(deleted.tag.getId(), db)) {
                    TagDO fresh(0, deleted.tag.getName());
                    TagDAO::insert(fresh, db);
                    // When another tag holds the old id, the fresh id is stored in the step so
                    // that a later redo deletes this tag.
                    deleted.tag.setId(fresh.getId());
                } else {
                    // Inserting with an explicit id reuses the tag's old id instead of letting a
                    // new one be assigned.
                    DAOSupport::write(db, "INSERT INTO tag (id, name) VALUES (?, ?)", [&](wxSQLite3Statement& st) {
                        st.Bind(1, deleted.tag.getId());
                        st.Bind(2, deleted.tag.getName());
                    }, "TagDAO::insert", true);
                }
                std::vector<int> linked;
                for (int docId : deleted.docIds) {
                    DocumentDO doc;
                    try {
                        doc = DocumentDAOBase::findByPrimaryKey(docId, db);
                    } catch (const DBNotFound&) {
                        continue; // its file went since
                    }
                    if (doc.getId() != docId)
                        continue;
                    try {
                        TagDocDAO::insert(TagDocDO(deleted.tag.getId(), docId), db);
                    } catch (const DBDupEntry&) {
                    }
                    doc.setTags(tagsText(docId, db));
                    DocumentDAOBase::update(doc, db);
                    touched.push_back(doc);
                    linked.push_back(docId);
                }
                // docIds keeps only the documents relinked now; those gone since are dropped.
                deleted.docIds = linked;
            }
        });
        if (written != Written::Done)
            return notWritten(written);
        if (!refusal.empty())
            return UndoOutcome::refused(refusal, true);
        // The vector overload checks the mirror pref once for all touched documents.
        mirrorDocumentAttributes(m_folder.folderPath, touched);
        UndoOutcome outcome;
        outcome.done = true;
        outcome.tagsChanged = true;
        return outcome;
    }

    UndoOutcome redo() override
    {
        wxString refusal;
        std::vector<DocumentDO> touched;
        const Written written = writeFolder(m_folder, "undo", [&](wxSQLite3Database& db) {
            for (const DeletedTag& deleted : m_tags) {
                TagDO now;
                try {
                    now = TagDAO::findByPrimaryKey(deleted.tag.getId(), db);
                } catch (const DBNotFound&) {
                }
                // Redo requires each tag to exist under both its recorded id and its recorded
                // name.
                if (now.getId() != deleted.tag.getId() || now.getName() != deleted.tag.getName()) {
                    refusal = wxString::Format(_("The tag \"%s\" was renamed or deleted since, so it was left as "
                                                 "it is."),
                                               displayName(deleted.tag.getName()));
                    return;
                }
            }
            for (DeletedTag& deleted : m_tags) {
                // Documents are read before the links go, because findByTag would find none
                // afterwards. Their ids are recorded again so a later undo relinks the current
                // set.
                std::vector<DocumentDO> docs = DocumentDAOBase::findByTag(deleted.tag.getId(), db);
                deleted.docIds.clear();
                // Links are removed before the tag row itself.
                TagDocDAO::removeByTagId(deleted.tag.getId(), db);
                TagDAO::remove(deleted.tag, db);
                for (DocumentDO& doc : docs) {
                    deleted.docIds.push_back(doc.getId());
                    doc.setTags(tagsText(doc.getId(), db));
                    DocumentDAOBase::update(doc, db);
                    touched.push_back(doc);
                }
            }
        });
        if (written != Written::Done)
            return notWritten(written);
        if (!refusal.empty())
            return UndoOutcome::refused(refusal, false);
        mirrorDocumentAttributes(m_folder.folderPath, touched);
        UndoOutcome outcome;
        outcome.done = true;
        outcome.tagsChanged = true;
        return outcome;
    }

private:
    FolderContext m_folder;
    std::vector<DeletedTag> m_tags;
    bool m_unused;
};

} // namespace

std::optional<DocumentState> readDocumentState(const FolderContext& folder, int docId)
{
    // A lookup connection that cannot open gives nullopt, the same answer as a missing document.
    auto connection = DAOSupport::openForLookup(folder.databasePath, "readDocumentState");
    if (!connection)
        return std::nullopt;
    return readState(docId, connection->db());
}

void MadeTags::removeUnused(wxSQLite3Database& db)
{
    // Cleared so that restore brings back only what this call removed.
    m_removed.clear();
    for (const TagDO& tag : m_made) {
        TagDO now;
        try {
            now = TagDAO::findByPrimaryKey(tag.getId(), db);
        } catch (const DBNotFound&) {
            continue;
        }
        // A made tag that was renamed since, or that is still linked to any document, is kept.
        if (now.getId() != tag.getId() || now.getName() != tag.getName() ||
            !DocumentDAOBase::findByTag(tag.getId(), db).empty())
            continue;
        TagDAO::remove(tag, db);
        m_removed.push_back(tag);
    }
}

void MadeTags::restore(wxSQLite3Database& db)
{
    // Tags are restored under their original ids so the redo's link loop finds them through
    // tagExists.
    for (const TagDO& tag : m_removed) {
        if (tagExists(tag.getId(), db))
            continue;
        try {
            TagDAO::findByName(tag.getName(), db);
            continue; // made again meanwhile: the rows link to that one
        } catch (const DBNotFound&) {
        }
        DAOSupport::write(db, "INSERT INTO tag (id, name) VALUES (?, ?)", [&](wxSQLite3Statement& st) {
            st.Bind(1, tag.getId());
            st.Bind(2, tag.getName());
        }, "TagDAO::insert", true);
    }
    // Cleared so that a second restore does nothing.
    m_removed.clear();
}

// Snapshot taken before an edit, for tagsMadeSince to compare against.
std::set<int> tagIdsOf(const FolderContext& folder)
{
    std::set<int> ids;
    for (const TagDO& tag : TagDAO::findByAll(folder.databasePath))
        ids.insert(tag.getId());
    return ids;
}

// For example, with before {1,2,5} and a table now holding {1,2,5,7,8}, tags 7 and 8 count as made
// by the edit.
std::vector<TagDO> tagsMadeSince(const FolderContext& folder, const std::set<int>& before)
{
    std::vector<TagDO> made;
    for (const TagDO& tag : TagDAO::findByAll(folder.databasePath))
        if (!before.count(tag.getId()))
            made.push_back(tag);
    return made;
}

std::unique_ptr<UndoStep> documentEditStep(const FolderContext& folder, DocumentEditKind kind,
                                           std::vector<DocumentChange> changes, std::vector<TagDO> madeTags)
{
    // Keeps only changes whose content differs. With none left, nullptr is returned, so an edit
    // that changed nothing adds no step.
    std::vector<DocumentChange> real;
    for (DocumentChange& change : changes)
        if (!change.before.sameContent(change.after))
            real.push_back(std::move(change));
    if (real.empty())
        return nullptr;
    return std::make_unique<DocumentEditStep>(folder, kind, std::move(real), std::move(madeTags));
}

std::unique_ptr<UndoStep> tagRenameStep(const FolderContext& folder, int tagId, const wxString& oldName,
                                        const wxString& newName)
{
    // The comparison is exact, so a change of letter case alone still makes a step.
    if (oldName == newName)
        return nullptr;
    return std::make_unique<TagRenameStep>(folder, tagId, oldName, newName);
}

// Records each tag and the documents linked to it, which is only possible while the tag still
// exists. Tags not found are skipped, and a lookup that cannot open gives an empty list.
std::vector<DeletedTag> readDeletedTags(const FolderContext& folder, const std::vector<int>& tagIds)
{
    std::vector<DeletedTag> tags;
    auto connection = DAOSupport::openForLookup(folder.databasePath, "readDeletedTags");
    if (!connection)
        return tags;
    for (int tagId : tagIds) {
        try {
            DeletedTag deleted{TagDAO::findByPrimaryKey(tagId, connection->db()), {}};
            // The lookup may answer with another id instead of throwing; such a tag is skipped.
            if (deleted.tag.getId() != tagId)
                continue;
            for (const DocumentDO& doc : DocumentDAOBase::findByTag(tagId, connection->db()))
                deleted.docIds.push_back(doc.getId());
            tags.push_back(std::move(deleted));
        } catch (const DBNotFound&) {
        }
    }
    return tags;
}

std::unique_ptr<UndoStep> tagDeleteStep(const FolderContext& folder, std::vector<DeletedTag> tags, bool unused)
{
    // Nothing was deleted, so there is no step.
    if (tags.empty())
        return nullptr;
    return std::make_unique<TagDeleteStep>(folder, std::move(tags), unused);
}
