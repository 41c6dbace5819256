#include "filelist/FileUndo.h"

#include "filelist/FileCommands.h"
#include "filelist/FileOps.h"
#include "platform/DisplayName.h"
#include "platform/FileMove.h"
#include "storage/Connection.h"
#include "storage/DAOSupport.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DBUnavailable.h"
#include "storage/DocumentDAOBase.h"
#include "storage/Savepoint.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"
#include "tagging/EditUndo.h"
#include "tagging/TagResults.h"

#include <wx/translation.h>

#include <set>
#include <sys/stat.h>

namespace {

std::optional<RemovedDocument> readRemoved(wxSQLite3Database& db, const DocumentDO& found)
{
    if (found.getId() <= 0)
        return std::nullopt;
    RemovedDocument removed{found, {}};
    // By the links, not the tags text: that writes a "," inside an old name as ";".
    for (const TagDocDO& link : TagDocDAO::findByType(found.getId(), db)) {
        try {
            const TagDO tag = TagDAO::findByPrimaryKey(link.getTagId(), db);
            if (tag.getId() == link.getTagId() && !tag.getName().empty())
                removed.tagNames.push_back(tag.getName());
        } catch (const DBNotFound&) {
        }
    }
    return removed;
}

std::optional<RemovedDocument> readRemovedByName(wxSQLite3Database& db, const wxString& name)
{
    try {
        return readRemoved(db, DocumentDAOBase::findByName(name, db));
    } catch (const DBNotFound&) {
        return std::nullopt;
    }
}

bool rowExists(int docId, wxSQLite3Database& db)
{
    try {
        return DocumentDAOBase::findByPrimaryKey(docId, db).getId() == docId;
    } catch (const DBNotFound&) {
        return false;
    }
}

// Writes the row again, under its old id where that is free, with links to its tags (made
// anew when they were deleted since). Its new id goes into `removed`.
void writeRemoved(RemovedDocument& removed, wxSQLite3Database& db)
{
    DocumentDO& row = removed.row;
    if (row.getId() > 0 && !rowExists(row.getId(), db)) {
        DAOSupport::write(db, "INSERT INTO document (id, name, description, tags) VALUES (?, ?, ?, ?)",
                          [&](wxSQLite3Statement& st) {
                              st.Bind(1, row.getId());
                              st.Bind(2, row.getName());
                              st.Bind(3, row.getDescription());
                              st.Bind(4, wxString());
                          },
                          "DocumentDAOBase::insert", true);
    } else {
        DocumentDO fresh(0, row.getName(), row.getDescription(), wxString());
        DocumentDAOBase::insert(fresh, db);
        row.setId(fresh.getId());
    }
    for (const wxString& name : removed.tagNames) {
        try {
            TagDocDAO::insert(TagDocDO(tagIdForName(name, db), row.getId()), db);
        } catch (const DBDupEntry&) {
        }
    }
    row.setTags(tagsText(row.getId(), db));
    DocumentDAOBase::update(row, db);
}

struct Problem
{
    wxString text;
    bool keep = true; // something in the way the user can move; otherwise what to act on is gone
};

// A file of a step: in the folder under `name`, or away (at `outside`, or in the Trash).
struct FileItem
{
    wxString name;
    bool viaTrash = false;
    wxString outside;
    TrashedItem trashed;
    std::optional<RemovedDocument> document; // the row while the file is away
    FileState identity;                      // the file as last placed, in the folder or outside
    int docId = 0;                           // its row while it is in the folder
};

class FileMover
{
public:
    // Grouped, the rows of all the files moved go into one transaction (which holds the write
    // lock) until commit(), each file's in a savepoint of its own: a thousand files cost one
    // sync of the database, not a thousand. Each alone, every file commits its own.
    enum class Writes { EachAlone, Grouped };

    explicit FileMover(const FolderContext& folder, Writes writes = Writes::EachAlone)
        : m_folder(folder), m_writes(writes)
    {
    }
    // What was moved is kept.
    ~FileMover() { commit(); }
    FileMover(const FileMover&) = delete;
    FileMover& operator=(const FileMover&) = delete;

    // Ends the group's transaction; a failure to commit is told by storage.
    void commit()
    {
        std::unique_ptr<Transaction> tx = std::move(m_transaction);
        if (tx) {
            try {
                tx->commit();
            } catch (const wxSQLite3Exception& e) {
                DAOSupport::reportFailure(e, "undo", m_folder.databasePath);
            }
        }
        tx.reset();
        m_connection.reset();
    }

    wxString pathOf(const FileItem& item) const { return m_folder.folderPath + item.name; }

    std::optional<Problem> checkAway(const FileItem& item) const
    {
        const std::optional<FileState> now = fileState(pathOf(item));
        const wxString shown = displayName(item.name);
        if (!now)
            return Problem{wxString::Format(_("\"%s\" is no longer in the folder."), shown), false};
        if (*now != item.identity)
            return Problem{wxString::Format(_("\"%s\" was changed since, so it was left as it is."), shown), false};
        if (!item.viaTrash && pathExists(item.outside))
            return Problem{wxString::Format(_("\"%s\" was not moved back: there is a file at %s now. Move it away, "
                                              "then try again."),
                                            shown, displayName(item.outside)),
                           true};
        return std::nullopt;
    }

    std::optional<Problem> checkIn(const FileItem& item, bool nameFreedFirst) const
    {
        const wxString shown = displayName(item.name);
        if (!nameFreedFirst && pathExists(pathOf(item)))
            return Problem{wxString::Format(_("A file named \"%s\" is in the folder now, so the other one was not "
                                              "brought back. Move or rename it, then try again."),
                                            shown),
                           true};
        if (item.viaTrash) {
            struct stat st;
            if (!item.trashed.found() || !lstatOf(item.trashed.trashedPath, st) || st.st_ino != item.trashed.inode ||
                st.st_dev != item.trashed.device)
                return Problem{wxString::Format(_("\"%s\" is no longer in the Trash."), shown), false};
        } else {
            const std::optional<FileState> now = fileState(item.outside);
            if (!now)
                return Problem{wxString::Format(_("\"%s\" is no longer at %s."), shown, displayName(item.outside)),
                               false};
            if (*now != item.identity)
                return Problem{wxString::Format(_("\"%s\" was changed since, so it was left as it is."), shown), false};
        }
        return std::nullopt;
    }

    // Takes the file out of the folder with its row; the row is kept in the item.
    std::optional<Problem> sendAway(FileItem& item)
    {
        const wxString path = pathOf(item);
        const wxString shown = displayName(item.name);
        std::optional<Problem> problem;
        bool removed = false;
        write([&](wxSQLite3Database& db) {
            std::optional<RemovedDocument> row = readRemovedByName(db, item.name);
            // The file carries its tags and description wherever it goes.
            if (row)
                mirror(row->row);
            if (row)
                removeDocument(row->row.getId(), db);
            if (item.viaTrash) {
                const TrashResult trash = moveToTrash(path);
                if (trash.status != TrashStatus::Trashed) {
                    problem = Problem{trash.status == TrashStatus::Failed
                                          ? wxString::Format(_("\"%s\" could not be moved to the Trash: %s"), shown,
                                                             trash.message)
                                          : wxString::Format(_("\"%s\" could not be moved to the Trash: its file "
                                                               "system has none."),
                                                             shown),
                                      true};
                    throw Rollback();
                }
                item.trashed = trash.item;
            } else {
                const MoveResult moved = moveFileNoReplace(path, item.outside);
                if (moved.status != MoveStatus::Moved) {
                    problem = Problem{moved.status == MoveStatus::Occupied
                                          ? wxString::Format(_("\"%s\" was not moved back: there is a file at %s now. "
                                                               "Move it away, then try again."),
                                                             shown, displayName(item.outside))
                                          : wxString::Format(_("\"%s\" could not be moved back to %s: %s"), shown,
                                                             displayName(item.outside), moved.message),
                                      true};
                    throw Rollback();
                }
                if (const std::optional<FileState> there = fileState(item.outside))
                    item.identity = *there;
            }
            item.document = row;
            item.docId = 0;
            removed = true;
        }, problem);
        return removed ? std::nullopt : problem;
    }

    // Brings the file back into the folder with its row.
    std::optional<Problem> bringIn(FileItem& item)
    {
        const wxString path = pathOf(item);
        const wxString shown = displayName(item.name);
        std::optional<Problem> problem;
        bool placed = false;
        write([&](wxSQLite3Database& db) {
            std::optional<RemovedDocument> row = item.document;
            // A row of that name already there (another program's, say) is the one the file gets.
            if (row) {
                try {
                    const DocumentDO existing = DocumentDAOBase::findByName(item.name, db);
                    row->row.setId(existing.getId());
                } catch (const DBNotFound&) {
                    writeRemoved(*row, db);
                }
            }
            if (item.viaTrash) {
                TrashedItem back = item.trashed;
                back.originalPath = path;
                const RestoreResult restored = restoreFromTrash(back);
                if (restored.status != RestoreStatus::Restored) {
                    problem = restored.status == RestoreStatus::Occupied
                                  ? checkIn(item, false)
                                  : restored.status == RestoreStatus::NotInTrash
                                        ? std::optional<Problem>(Problem{
                                              wxString::Format(_("\"%s\" is no longer in the Trash."), shown), false})
                                        : std::optional<Problem>(Problem{
                                              wxString::Format(_("\"%s\" could not be brought back from the Trash: %s"),
                                                               shown, restored.message),
                                              true});
                    throw Rollback();
                }
            } else {
                const MoveResult moved = moveFileNoReplace(item.outside, path);
                if (moved.status != MoveStatus::Moved) {
                    problem = moved.status == MoveStatus::Occupied
                                  ? checkIn(item, false)
                                  : std::optional<Problem>(Problem{
                                        wxString::Format(_("\"%s\" could not be moved into the folder: %s"), shown,
                                                         moved.message),
                                        true});
                    throw Rollback();
                }
            }
            item.docId = row ? row->row.getId() : 0;
            if (row)
                item.document = row;
            placed = true;
        }, problem);
        if (!placed)
            return problem;
        if (item.document)
            mirror(item.document->row);
        if (const std::optional<FileState> now = fileState(path))
            item.identity = *now;
        return std::nullopt;
    }

private:
    struct Rollback
    {
    };

    // The file carries its tags and description: the setting is asked once for all the files.
    void mirror(const DocumentDO& row)
    {
        if (!m_mirror)
            m_mirror = mirrorTagsEnabled();
        if (*m_mirror)
            writeDocumentAttributes(m_folder.folderPath, row);
    }

    // Runs `change` in one transaction that holds the write lock: the row and the file move
    // together, and a failed move takes the row's change back.
    void write(const std::function<void(wxSQLite3Database&)>& change, std::optional<Problem>& problem)
    {
        try {
            if (!m_connection)
                m_connection = DAOSupport::openForWrite(m_folder.databasePath, "undo");
            wxSQLite3Database& db = m_connection->db();
            try {
                if (m_writes == Writes::Grouped) {
                    if (!m_transaction)
                        m_transaction = std::make_unique<Transaction>(db, Transaction::Immediate);
                    Savepoint savepoint(db, "km_undo_file");
                    change(db);
                    savepoint.release();
                } else {
                    Transaction tx(db, Transaction::Immediate);
                    change(db);
                    tx.commit();
                }
            } catch (const Rollback&) {
            } catch (const wxSQLite3Exception& e) {
                DAOSupport::failWrite(e, "undo", false, m_folder.databasePath);
            }
        } catch (const DBUnavailable& e) {
            if (e.transient())
                problem = Problem{_("The database could not be written just now, so nothing was changed. "
                                    "Please try again in a moment."),
                                  true};
            else
                problem = Problem{wxString(), true};
        } catch (const DBError&) {
            problem = Problem{wxString(), true}; // storage has told the user
        }
    }

    const FolderContext& m_folder;
    Writes m_writes;
    std::optional<bool> m_mirror;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction; // of a group, over m_connection
};

wxString joined(const std::vector<wxString>& texts)
{
    wxString all;
    for (const wxString& text : texts)
        if (!text.empty())
            all << (all.empty() ? "" : "\n\n") << text;
    return all;
}

// Files that an undo takes out of the folder (`out`) and brings in (the others); a redo does
// the opposite. Every file is checked first: anything in the way stops the whole step, so
// the user can move it and try again; a file that is gone or changed is left out and named.
class FileReturnStep : public UndoStep
{
public:
    struct Entry
    {
        FileItem item;
        bool outOnUndo;
    };

    FileReturnStep(const FolderContext& folder, wxString name, std::vector<Entry> entries,
                   std::vector<TagDO> madeTags = {})
        : m_folder(folder), m_name(std::move(name)), m_entries(std::move(entries)), m_madeTags(std::move(madeTags))
    {
    }
    wxString name() const override { return m_name; }
    UndoOutcome undo() override { return run(true); }
    UndoOutcome redo() override { return run(false); }

private:
    UndoOutcome run(bool undoing)
    {
        FileMover mover(m_folder, FileMover::Writes::Grouped);
        std::set<wxString> leaving;
        for (const Entry& e : m_entries)
            if (e.outOnUndo == undoing)
                leaving.insert(e.item.name);
        std::vector<wxString> blocked;
        std::vector<wxString> skipped;
        std::vector<bool> skip(m_entries.size(), false);
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const Entry& e = m_entries[i];
            const bool out = e.outOnUndo == undoing;
            const std::optional<Problem> problem =
                out ? mover.checkAway(e.item) : mover.checkIn(e.item, leaving.count(e.item.name) != 0);
            if (!problem)
                continue;
            (problem->keep ? blocked : skipped).push_back(problem->text);
            skip[i] = true;
        }
        if (!blocked.empty())
            return UndoOutcome::refused(joined(blocked) + "\n\n" + _("Nothing was changed."), true);

        UndoOutcome outcome;
        std::vector<Entry> kept;
        std::vector<wxString> failed = skipped;
        if (!undoing)
            writeQuietly([this](wxSQLite3Database& db) { m_madeTags.restore(db); });
        // The files leaving go first: one coming back may take the name one of them frees.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < m_entries.size(); ++i) {
                Entry& e = m_entries[i];
                const bool out = e.outOnUndo == undoing;
                if (skip[i] || out != (pass == 0))
                    continue;
                const std::optional<Problem> problem = out ? mover.sendAway(e.item) : mover.bringIn(e.item);
                if (problem) {
                    failed.push_back(problem->text);
                    continue;
                }
                outcome.names.push_back(e.item.name);
                if (!out && e.item.docId)
                    outcome.docIds.push_back(e.item.docId);
                kept.push_back(e);
            }
        }
        // The tags are tidied on a connection of their own, once the files' rows are in.
        mover.commit();
        if (undoing)
            writeQuietly([this](wxSQLite3Database& db) { m_madeTags.removeUnused(db); });
        if (kept.empty())
            return UndoOutcome::refused(joined(failed), false);
        // What could not be done leaves the step: redoing it would find things as they are.
        m_entries = std::move(kept);
        outcome.done = true;
        outcome.message = joined(failed);
        return outcome;
    }

    // Tags are a tidy-up around the files: a failure here is told by storage and changes
    // nothing else.
    void writeQuietly(const std::function<void(wxSQLite3Database&)>& change)
    {
        try {
            auto connection = DAOSupport::openForWrite(m_folder.databasePath, "undo");
            Transaction tx(connection->db(), Transaction::Immediate);
            change(connection->db());
            tx.commit();
        } catch (const DBError&) {
        } catch (const DBDupEntry&) {
        } catch (const wxSQLite3Exception&) {
        }
    }

    FolderContext m_folder;
    wxString m_name;
    std::vector<Entry> m_entries;
    MadeTags m_madeTags;
};

class RenameStep : public UndoStep
{
public:
    RenameStep(const FolderContext& folder, int docId, const wxString& oldName, const wxString& newName,
               std::optional<FileItem> replaced)
        : m_folder(folder), m_docId(docId), m_oldName(oldName), m_newName(newName), m_replaced(std::move(replaced))
    {
    }
    wxString name() const override { return _("Rename"); }

    UndoOutcome undo() override
    {
        // The replaced file waits for the name: it is checked first, so that nothing moves
        // when it could not come back.
        if (m_replaced)
            if (std::optional<Problem> problem = FileMover(m_folder).checkIn(*m_replaced, true)) {
                if (!problem->keep)
                    m_replaced.reset(); // gone from the Trash: the rename alone goes back
                else
                    return UndoOutcome::refused(problem->text, true);
            }
        UndoOutcome outcome = rename(m_newName, m_oldName);
        if (!outcome.done || !m_replaced)
            return outcome;
        if (std::optional<Problem> problem = FileMover(m_folder).bringIn(*m_replaced)) {
            outcome.message = problem->text;
            m_replaced.reset();
        }
        return outcome;
    }

    UndoOutcome redo() override
    {
        FileMover mover(m_folder);
        if (m_replaced) {
            // The file that came back goes to the Trash again first, as the rename did.
            if (std::optional<Problem> problem = mover.checkAway(*m_replaced))
                return UndoOutcome::refused(problem->text, problem->keep);
            const std::optional<DocumentDO> doc = findDocument(m_folder, m_docId);
            if (!doc || doc->getName() != m_oldName || !pathExists(m_folder.folderPath + m_oldName))
                return UndoOutcome::refused(movedSince(m_oldName), false);
            if (std::optional<Problem> problem = mover.sendAway(*m_replaced))
                return UndoOutcome::refused(problem->text, true);
        }
        return rename(m_oldName, m_newName);
    }

private:
    static wxString movedSince(const wxString& name)
    {
        return wxString::Format(_("\"%s\" was renamed, moved or deleted since, so it was left as it is."),
                                displayName(name));
    }

    UndoOutcome rename(const wxString& from, const wxString& to)
    {
        const std::optional<DocumentDO> doc = findDocument(m_folder, m_docId);
        if (!doc || doc->getName() != from || !pathExists(m_folder.folderPath + from))
            return UndoOutcome::refused(movedSince(from), false);
        // Never over a file: one that took the name since stays, and the step waits.
        const RenameResult result =
            renameDocumentFile(m_folder, m_docId, to, [](const wxString&, const wxString&) { return false; });
        switch (result.status) {
        case RenameStatus::Renamed: {
            UndoOutcome outcome;
            outcome.done = true;
            outcome.names = {from, to};
            return outcome;
        }
        case RenameStatus::Declined:
            return UndoOutcome::refused(
                wxString::Format(_("\"%s\" was not renamed back: a file named \"%s\" is in the folder now. Move or "
                                   "rename it, then try again."),
                                 displayName(from), displayName(to)),
                true);
        case RenameStatus::NoDocument:
            return UndoOutcome::refused(wxString(), false);
        case RenameStatus::Unchanged:
        case RenameStatus::InvalidName:
        case RenameStatus::Failed:
            break;
        }
        return UndoOutcome::refused(result.message, true);
    }

    FolderContext m_folder;
    int m_docId;
    wxString m_oldName;
    wxString m_newName;
    std::optional<FileItem> m_replaced; // in the Trash while the rename stands
};

FileItem trashedItemOf(const TrashedDocument& trashed)
{
    FileItem item;
    item.name = trashed.document.row.getName();
    item.viaTrash = true;
    item.trashed = trashed.item;
    item.document = trashed.document;
    return item;
}

} // namespace

std::optional<FileState> fileState(const wxString& path)
{
    struct stat st;
    if (!lstatOf(path, st))
        return std::nullopt;
    return identityOf(st);
}

std::optional<RemovedDocument> readRemovedDocument(const FolderContext& folder, const wxString& name)
{
    auto connection = DAOSupport::openForLookup(folder.databasePath, "readRemovedDocument");
    if (!connection)
        return std::nullopt;
    return readRemovedByName(connection->db(), name);
}

std::optional<RemovedDocument> readRemovedDocument(const FolderContext& folder, int docId)
{
    auto connection = DAOSupport::openForLookup(folder.databasePath, "readRemovedDocument");
    if (!connection)
        return std::nullopt;
    return readRemovedDocument(connection->db(), docId);
}

std::optional<RemovedDocument> readRemovedDocument(wxSQLite3Database& db, int docId)
{
    try {
        return readRemoved(db, DocumentDAOBase::findByPrimaryKey(docId, db));
    } catch (const DBNotFound&) {
        return std::nullopt;
    }
}

std::unique_ptr<UndoStep> renameStep(const FolderContext& folder, int docId, const wxString& oldName,
                                     const wxString& newName, std::optional<TrashedDocument> replaced)
{
    std::optional<FileItem> other;
    if (replaced && replaced->item.found())
        other = trashedItemOf(*replaced);
    return std::make_unique<RenameStep>(folder, docId, oldName, newName, std::move(other));
}

std::unique_ptr<UndoStep> trashStep(const FolderContext& folder, std::vector<TrashedDocument> trashed)
{
    std::vector<FileReturnStep::Entry> entries;
    for (const TrashedDocument& t : trashed)
        if (t.item.found())
            entries.push_back({trashedItemOf(t), false});
    if (entries.empty())
        return nullptr;
    return std::make_unique<FileReturnStep>(folder, _("Move to Trash"), std::move(entries));
}

std::unique_ptr<UndoStep> importStep(const ImportWatch& watch)
{
    const FolderContext& folder = watch.folder;
    const std::vector<ImportedFile> files = importedFiles(folder, watch);
    std::vector<FileReturnStep::Entry> entries;
    for (const ImportedFile& file : files) {
        FileItem item;
        item.name = file.name;
        const std::optional<FileState> now = fileState(folder.folderPath + file.name);
        if (!now)
            continue;
        item.identity = *now;
        item.viaTrash = !file.moved;
        item.outside = file.source;
        entries.push_back({item, true});
        if (file.replaced && file.replaced->item.found())
            entries.push_back({trashedItemOf(*file.replaced), false});
    }
    if (entries.empty())
        return nullptr;
    return std::make_unique<FileReturnStep>(folder, _("Add Files"), std::move(entries),
                                            tagsMadeSince(folder, watch.tagIdsBefore));
}

ImportWatch watchImport(const FolderContext& folder, const std::vector<wxString>& expandedPaths)
{
    ImportWatch watch;
    watch.folder = folder;
    auto connection = DAOSupport::openForLookup(folder.databasePath, "watchImport");
    watch.tagIdsBefore = tagIdsOf(folder);
    for (const wxString& path : expandedPaths) {
        ImportWatch::Entry entry;
        entry.source = path;
        entry.name = lastComponent(path);
        entry.sourceBefore = fileState(path);
        entry.targetBefore = fileState(folder.folderPath + entry.name);
        if (entry.targetBefore && connection)
            entry.targetRow = readRemovedByName(connection->db(), entry.name);
        watch.entries.push_back(std::move(entry));
    }
    return watch;
}

std::vector<ImportedFile> importedFiles(const FolderContext& folder, const ImportWatch& watch)
{
    std::vector<ImportedFile> files;
    std::set<wxString> seen;
    for (const ImportWatch::Entry& entry : watch.entries) {
        const std::optional<FileState> now = fileState(folder.folderPath + entry.name);
        // Unchanged: declined, or the file was in the folder already. Two sources of one
        // name: the first record wins, the later one replaced it and is not told apart.
        if (!now || (entry.targetBefore && entry.targetBefore->dev == now->dev &&
                     entry.targetBefore->ino == now->ino) ||
            !seen.insert(entry.name).second)
            continue;
        ImportedFile file;
        file.source = entry.source;
        file.name = entry.name;
        // A source that is still there was copied (or could not be deleted): its copy goes
        // to the Trash on undo, so no file is ever lost.
        file.moved = entry.sourceBefore && !pathExists(entry.source);
        if (entry.targetBefore) {
            TrashedDocument replaced;
            replaced.item = findTrashedItem(folder.folderPath + entry.name, entry.targetBefore->dev,
                                            entry.targetBefore->ino);
            if (entry.targetRow)
                replaced.document = *entry.targetRow;
            else
                replaced.document.row = DocumentDO(0, entry.name, wxString(), wxString());
            if (replaced.item.found())
                file.replaced = replaced;
        }
        files.push_back(std::move(file));
    }
    return files;
}
