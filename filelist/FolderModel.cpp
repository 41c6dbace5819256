#include "filelist/FolderModel.h"

#include "filelist/FileCommands.h"
#include "filelist/FolderChecks.h"
#include "filelist/FolderScan.h"
#include "filelist/LocaleFormats.h"
#include "platform/DisplayName.h"
#include "platform/FileTypes.h"
#include "storage/Connection.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/StorageContext.h"
#include "storage/TagDocDAO.h"
#include "storage/TagDocDO.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <sys/stat.h>

namespace {

std::wstring_view view(const wxString& s)
{
    return std::wstring_view(s.wx_str(), s.length());
}

int compareNumbers(std::uint64_t a, std::uint64_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

size_t FolderModel::KeyHash::operator()(const wxString& s) const
{
    return std::hash<std::wstring_view>()(view(s));
}

FolderModel::FolderModel() : m_typeDescriber(&FileTypes::typeTextForExtension) {}

FolderModel::~FolderModel()
{
    // The listener may let the model go from inside the monitor's call.
    DirectoryMonitor::retire(std::move(m_monitor));
}

void FolderModel::setFolderPath(const wxString& path)
{
    m_folderPath = path;
    if (!m_folderPath.empty() && !m_folderPath.EndsWith("/"))
        m_folderPath += "/";
    m_indexerHits.reset();
}

void FolderModel::setIconIndexer(IconIndexer indexer)
{
    m_iconIndexer = std::move(indexer);
    for (Kind& kind : m_kinds)
        kind.hasImage = false;
}

void FolderModel::setTypeDescriber(TypeDescriber describer)
{
    m_typeDescriber = std::move(describer);
    for (Kind& kind : m_kinds)
        kind.typeText = wxString();
    m_kindOfExtension.clear();
    m_kinds.clear();
    rowsChanged();
}

void FolderModel::setSearch(const wxString& text, SearchResult indexerHits)
{
    FileQuery query = FileQuery::parse(text);
    if (!query.valid()) {
        // A typo never empties the list: the last query that could be read stays applied.
        m_searchError = query.error();
        return;
    }
    m_searchError.clear();
    m_searchText = text;
    m_query = std::move(query);
    m_indexerHits.reset();
    if (!m_query.empty() && indexerHits) {
        // Only the folder's own files count: a file of the same name in a subfolder is
        // another file.
        m_indexerHits.emplace();
        for (const wxString& path : *indexerHits) {
            if (path.length() > m_folderPath.length() && path.StartsWith(m_folderPath)) {
                const wxString name = path.Mid(m_folderPath.length());
                if (name.find('/') == wxString::npos)
                    m_indexerHits->insert(name);
            }
        }
    }
    filterRows();
}

void FolderModel::setTag(int tagId)
{
    m_currentTag = tagId;
    m_filterInclude.clear();
    m_filterExclude.clear();
    filterRows();
}

void FolderModel::setTagFilter(const std::vector<int>& include, const std::vector<int>& exclude)
{
    m_currentTag = 0;
    m_filterInclude = include;
    m_filterExclude = exclude;
    filterRows();
}

int FolderModel::tagFileCount(int tagId) const
{
    const auto found = m_docsOfTag.find(tagId);
    return found == m_docsOfTag.end() ? 0 : static_cast<int>(found->second.size());
}

int FolderModel::kindOf(const wxString& fileName)
{
    const wxString extension = fileExtension(fileName);
    auto it = m_kindOfExtension.find(extension);
    if (it == m_kindOfExtension.end()) {
        Kind kind;
        if (m_typeDescriber)
            kind.typeText = m_typeDescriber(extension);
        m_kinds.push_back(std::move(kind));
        it = m_kindOfExtension.emplace(extension, static_cast<int>(m_kinds.size() - 1)).first;
    }
    Kind& kind = m_kinds[static_cast<size_t>(it->second)];
    if (!kind.hasImage && m_iconIndexer) {
        kind.imageIndex = m_iconIndexer(m_folderPath + fileName);
        kind.hasImage = true;
    }
    return it->second;
}

void FolderModel::addRow(const DocumentDO& doc, std::uint64_t size, wxLongLong modifiedMs)
{
    ListData& row = m_all.emplace_back();
    row.docId = doc.getId();
    row.kind = kindOf(doc.getName());
    row.imageIndex = m_kinds[static_cast<size_t>(row.kind)].imageIndex;
    row.name = doc.getName();
    row.description = doc.getDescription();
    row.size = size;
    row.modified = wxDateTime(modifiedMs);
    row.tags = doc.getTags();
    row.nameKey = foldedKey(row.name);
    row.descriptionKey = foldedKey(row.description);
}

void FolderModel::indexTags(wxSQLite3Database& db)
{
    m_docsOfTag.clear();
    wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT tag_id,doc_id FROM tag_doc");
    while (rs.NextRow())
        m_docsOfTag[rs.GetInt(0)].insert(rs.GetInt(1));
}

void FolderModel::unlinkTags(int docId)
{
    for (auto& tag : m_docsOfTag)
        tag.second.erase(docId);
}

void FolderModel::relinkTags(int docId, wxSQLite3Database& db)
{
    unlinkTags(docId);
    for (const TagDocDO& link : TagDocDAO::findByType(docId, db))
        m_docsOfTag[link.getTagId()].insert(docId);
}
bool FolderModel::load(int tagId)
{
    std::vector<ListData>().swap(m_all);
    rowsChanged();
    m_shown.clear();
    m_docsOfTag.clear();
    m_heldChanges.clear();
    m_lastError.clear();
    m_currentTag = tagId;
    ++m_loadCount;

    // Watching starts before the scan: what changes while the folder is read comes again
    // as a change, and applying a change twice does nothing. A folder that is away is
    // watched too, to see it come back.
    restartMonitor();
    // A directory that is away (unmounted, renamed, no permission) is not an empty folder:
    // reconciling against it would drop every description and tag.
    m_lastError = folderUnavailableReason(m_folderPath);
    if (m_lastError.empty()) {
        auto device = m_deviceOfFolder.find(m_folderPath);
        m_lastError = unmountedFolderReason(m_folderPath, device == m_deviceOfFolder.end() ? 0 : device->second);
    }
    m_folderUnavailable = !m_lastError.empty();
    if (m_folderUnavailable)
        return false;
    const std::uint64_t device = folderDevice(m_folderPath);
    std::vector<ScannedFile> files;
    std::vector<wxString> unseen;
    if (!scanFolder(m_folderPath, files, unseen, m_lastError)) {
        m_folderUnavailable = true;
        return false;
    }
    // Views into `files`, which stays as it is from here on.
    std::unordered_map<std::wstring_view, size_t> fileByName;
    fileByName.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        fileByName.emplace(view(files[i].name), i);
    std::vector<char> hasDocument(files.size(), 0);
    m_all.reserve(files.size());

    const wxString& databasePath = StorageContext::folderDatabasePath();
    std::vector<std::pair<int, SeenFile>> identities;
    identities.reserve(files.size());

    std::unordered_map<int, std::int64_t> attributesSeen;
    try {
        Connection c(databasePath);
        wxSQLite3Database& db = c.db();
        // The write lock from the start: an import holds it while it puts a file in place
        // and writes the file's row, so this load sees both or neither.
        Transaction t(db, Transaction::Immediate);
        // Rows taken over with the database of a folder made again wait for their files.
        const int keptUpTo = keptRowsUpTo(db);
        int waiting = 0;

        // One read of every document tells which files already have one. Showing every
        // file, the same pass makes the rows.
        std::vector<DocumentDO> vanished;
        const bool mirror = mirrorTagsEnabled();
        std::unordered_map<wxString, int> tagIds;
        if (m_attributesSeenFor != databasePath || !mirror) {
            m_attributesSeen.clear();
            m_attributesSeenFor = mirror ? databasePath : wxString();
        }
        if (mirror)
            attributesSeen.reserve(files.size());
        {
            // In any order: the rows are sorted in memory anyway.
            std::vector<DocumentDO> documents = DocumentDAOBase::findAllUnordered(db);
            for (DocumentDO& doc : documents) {
                auto found = fileByName.find(view(doc.getName()));
                if (found == fileByName.end()) {
                    std::uint64_t size = 0;
                    wxLongLong modifiedMs;
                    if (arrivedAfterScan(m_folderPath, doc.getName(), size, modifiedMs)) {
                        addRow(doc, size, modifiedMs);
                        continue;
                    }
                    if (doc.getId() <= keptUpTo)
                        ++waiting;
                    else
                        vanished.push_back(std::move(doc));
                    continue;
                }
                const ScannedFile& file = files[found->second];
                hasDocument[found->second] = 1;
                identities.push_back({doc.getId(), SeenFile{nameHash(doc.getName()), file.identity}});
                // A file whose attributes an editor's save dropped gets them again; one whose
                // row is still empty takes what came with it. Attributes cannot change without
                // the change time moving: a file looked at by a load of this run, unchanged
                // since, is not read again.
                if (mirror) {
                    auto seen = m_attributesSeen.find(doc.getId());
                    if (seen == m_attributesSeen.end() || seen->second != file.ctimeNs)
                        syncFileAttributes(m_folderPath + doc.getName(), doc, db, tagIds);
                    attributesSeen.emplace(doc.getId(), file.ctimeNs);
                }
                addRow(doc, file.size, file.modifiedMs);
            }
        }

        // Documents kept although no file of theirs was seen now.
        std::vector<int> kept;
        // A file that is in the folder but out of reach keeps its document.
        const std::unordered_set<wxString> away(unseen.begin(), unseen.end());
        if (!vanished.empty() && !away.empty()) {
            vanished.erase(std::remove_if(vanished.begin(), vanished.end(),
                                          [&](const DocumentDO& d) {
                                              if (!away.count(d.getName()))
                                                  return false;
                                              kept.push_back(d.getId());
                                              return true;
                                          }),
                           vanished.end());
        }

        std::unordered_map<int, SeenFile> identityOfDoc;
        if (!vanished.empty() || !kept.empty()) {
            auto remembered = rememberedIdentities().find(databasePath);
            if (remembered != rememberedIdentities().end())
                identityOfDoc.insert(remembered->second.begin(), remembered->second.end());
        }

        // A document whose file is gone may have been renamed: the same file under a new name
        // takes the document over, with its description and tags.
        if (!identityOfDoc.empty() && std::find(hasDocument.begin(), hasDocument.end(), 0) != hasDocument.end()) {
            // Only an identity that points at one new file is trusted.
            std::unordered_map<FileIdentity, long, FileIdentityHash> newFileOf;
            for (size_t i = 0; i < files.size(); ++i) {
                if (hasDocument[i])
                    continue;
                auto inserted = newFileOf.emplace(files[i].identity, static_cast<long>(i));
                if (!inserted.second)
                    inserted.first->second = -1;
            }
            std::unordered_map<FileIdentity, int, FileIdentityHash> claims;
            auto seenOf = [&](const DocumentDO& doc) -> const FileIdentity* {
                auto known = identityOfDoc.find(doc.getId());
                if (known == identityOfDoc.end() || known->second.nameHash != nameHash(doc.getName()))
                    return nullptr;
                return &known->second.identity;
            };
            for (const DocumentDO& doc : vanished) {
                const FileIdentity* seen = seenOf(doc);
                if (seen && newFileOf.count(*seen))
                    ++claims[*seen];
            }
            for (DocumentDO& doc : vanished) {
                const FileIdentity* seen = seenOf(doc);
                if (!seen)
                    continue;
                auto file = newFileOf.find(*seen);
                if (file == newFileOf.end() || file->second < 0 || claims[*seen] != 1)
                    continue;
                const size_t i = static_cast<size_t>(file->second);
                doc.setName(files[i].name);
                DocumentDAOBase::update(doc, db);
                hasDocument[i] = 1;
                identities.push_back({doc.getId(), SeenFile{nameHash(doc.getName()), files[i].identity}});
                addRow(doc, files[i].size, files[i].modifiedMs);
                doc.setId(0); // taken over: not gone
            }
            vanished.erase(std::remove_if(vanished.begin(), vanished.end(),
                                          [](const DocumentDO& d) { return d.getId() == 0; }),
                           vanished.end());
        }

        // Documents of files that are gone take their description and tags with them.
        for (const DocumentDO& doc : vanished)
            removeDocument(doc.getId(), db);

        // A new file that carries tags or a description in its attributes (renamed or moved
        // in by another program, or its folder's database lost) gets them back.
        // A folder seen for the first time gives every file a row: one statement for all.
        DocumentDAOBase::BatchInsert inserter(db);
        for (size_t i = 0; i < files.size(); ++i) {
            if (hasDocument[i])
                continue;
            DocumentDO doc(0, files[i].name, wxString(), wxString());
            inserter.insert(doc);
            if (mirror) {
                adoptFileAttributes(m_folderPath + files[i].name, doc, db, tagIds);
                attributesSeen.emplace(doc.getId(), files[i].ctimeNs);
            }
            identities.push_back({doc.getId(), SeenFile{nameHash(doc.getName()), files[i].identity}});
            addRow(doc, files[i].size, files[i].modifiedMs);
        }
        // What is known of a kept document's file stays known for the loads to come (one that
        // was removed just now is simply not found there).
        for (int id : kept) {
            auto known = identityOfDoc.find(id);
            if (known != identityOfDoc.end())
                identities.emplace_back(id, known->second);
        }
        if (keptUpTo > 0 && waiting == 0)
            stopKeepingRows(db);
        indexTags(db);
        t.commit();
    } catch (const wxSQLite3Exception& e) {
        // Opening the database, or beginning or committing the transaction, failed.
        m_all.clear();
        m_docsOfTag.clear();
        // A database that is locked, damaged or gone shows the folder as unavailable.
        m_lastError = noteFolderLoadFailure(e, databasePath, "FolderModel::load");
        m_folderUnavailable = !m_lastError.empty();
        return false;
    } catch (...) {
        m_all.clear();
        m_docsOfTag.clear();
        throw;
    }
    rememberedIdentities()[databasePath].swap(identities);
    m_attributesSeen.swap(attributesSeen);
    if (device)
        m_deviceOfFolder[m_folderPath] = device;

    rowsChanged();
    sortRows();
    filterRows();
    return true;
}

void FolderModel::watch(std::function<void(const FolderChanges&)> changed)
{
    m_changed = std::move(changed);
    m_watch = true;
}

void FolderModel::watch(std::function<void()> changed)
{
    watch([changed = std::move(changed)](const FolderChanges&) {
        if (changed)
            changed();
    });
}

void FolderModel::stopWatching()
{
    m_watch = false;
    DirectoryMonitor::retire(std::move(m_monitor));
}

bool FolderModel::watching() const
{
    return m_monitor && m_monitor->watching() && !m_folderUnavailable;
}

void FolderModel::flushChanges()
{
    if (m_monitor)
        m_monitor->flush();
}

void FolderModel::restartMonitor()
{
    if (m_monitor && (!m_watch || m_monitor->directory() != m_folderPath))
        DirectoryMonitor::retire(std::move(m_monitor)); // it may be calling us right now
    if (!m_watch || m_monitor)
        return;
    m_monitor = std::make_unique<DirectoryMonitor>(
        m_folderPath, [this](std::vector<DirectoryChange>&& changes) { onMonitorChanges(std::move(changes)); });
}

void FolderModel::onMonitorChanges(std::vector<DirectoryChange>&& changes)
{
    FolderChanges done;
    bool changed = false;
    try {
        changed = applyChanges(changes, &done);
    } catch (const DBError&) {
        // Reported by storage; the rows are as before, and the next load tries again.
    } catch (const std::exception& e) {
        wxLogDebug("Folder changes not applied: %s", e.what());
    }
    // Last: the listener may load another folder, or let the model go.
    if (changed && m_changed) {
        const std::function<void(const FolderChanges&)> listener = m_changed;
        listener(done);
    }
}

bool FolderModel::syncNames(const std::vector<wxString>& names)
{
    std::vector<DirectoryChange> changes;
    changes.reserve(names.size());
    for (const wxString& name : names)
        changes.push_back(DirectoryChange{DirectoryChange::Changed, name, wxString()});
    return applyChanges(changes);
}

namespace {

// An import's file while it is being written: it gets its row when it is renamed into place.
bool isTransferTemporary(const wxString& name)
{
    return name.StartsWith(".kestrelmoor-");
}

bool hasDetails(const DocumentDO& doc)
{
    return !doc.getTags().empty() || !doc.getDescription().empty();
}

std::optional<DocumentDO> documentNamed(const wxString& name, wxSQLite3Database& db)
{
    try {
        DocumentDO doc = DocumentDAOBase::findByName(name, db);
        if (doc.getId() == 0)
            return std::nullopt;
        return doc;
    } catch (const DBNotFound&) {
        return std::nullopt;
    }
}

} // namespace

bool FolderModel::applyChanges(const std::vector<DirectoryChange>& changes, FolderChanges* done)
{
    FolderChanges local;
    FolderChanges& report = done ? *done : local;
    if (m_folderPath.empty())
        return false;
    std::vector<DirectoryChange> batch;
    batch.swap(m_heldChanges);
    batch.insert(batch.end(), changes.begin(), changes.end());
    for (const DirectoryChange& change : batch) {
        if (change.kind == DirectoryChange::Rescan) {
            const bool wasUnavailable = m_folderUnavailable;
            load(m_currentTag);
            report.reloaded = true;
            report.becameUnavailable = !wasUnavailable && m_folderUnavailable;
            report.becameAvailable = wasUnavailable && !m_folderUnavailable;
            return true;
        }
    }
    // A folder that is away changes only by coming back (a Rescan).
    if (batch.empty() || m_folderUnavailable)
        return false;

    // Renames are followed in the order they happened, so that a document follows its file
    // through a chain or a swap (a -> t, b -> a, t -> b). Then what each name is now decides:
    // a burst that creates, writes and renames a file ends as one row under the last name.
    std::vector<std::pair<wxString, wxString>> renames;
    std::vector<wxString> names;
    std::unordered_set<wxString> seen;
    auto note = [&](const wxString& name) {
        if (!name.empty() && name.find('/') == wxString::npos && !isTransferTemporary(name)
            && seen.insert(name).second)
            names.push_back(name);
    };
    for (const DirectoryChange& change : batch) {
        if (change.kind == DirectoryChange::Renamed && !isTransferTemporary(change.name))
            renames.emplace_back(change.name, change.otherName);
        note(change.name);
        note(change.otherName);
    }

    // The rows change only once the database has: a failure leaves both as they were.
    struct RowChange
    {
        enum Op { Drop, Rename, Add, Update } op;
        DocumentDO doc;
        std::uint64_t size = 0;
        wxLongLong modifiedMs;
    };
    std::vector<RowChange> rowChanges;
    std::vector<std::pair<int, std::vector<int>>> links; // a document's tags now (none: gone)
    std::unordered_map<int, size_t> rowOfDoc;
    rowOfDoc.reserve(m_all.size());
    for (size_t i = 0; i < m_all.size(); ++i)
        rowOfDoc.emplace(m_all[i].docId, i);
    auto statFile = [&](const wxString& name, struct stat& st) {
        return ::stat((m_folderPath + name).fn_str(), &st) == 0;
    };
    auto linksOf = [&](int docId, wxSQLite3Database& db) {
        std::vector<int> tags;
        for (const TagDocDO& link : TagDocDAO::findByType(docId, db))
            tags.push_back(link.getTagId());
        return tags;
    };
    bool adopted = false;

    try {
        Connection c(StorageContext::folderDatabasePath());
        wxSQLite3Database& db = c.db();
        // Another writer (an import of another process) holds the lock for a moment only;
        // rather than freeze the window, try again a little later.
        db.SetBusyTimeout(250);
        Transaction t(db, Transaction::Immediate);
        const int keptUpTo = keptRowsUpTo(db);
        const bool mirror = mirrorTagsEnabled();
        std::unordered_map<wxString, int> tagIds;

        // A file renamed in the folder keeps its document, description and tags.
        for (size_t r = 0; r < renames.size(); ++r) {
            const wxString& fromName = renames[r].first;
            const wxString& toName = renames[r].second;
            // The old name taken again by a new file (an editor that renames the file to its
            // backup name and writes the new one in its place): the document stays with the
            // name. Taken again by a later rename, it is a swap, and the document follows.
            struct stat st;
            const bool takenByRename =
                std::any_of(renames.begin() + static_cast<long>(r) + 1, renames.end(),
                            [&](const std::pair<wxString, wxString>& later) { return later.second == fromName; });
            if (!takenByRename && ::lstat((m_folderPath + fromName).fn_str(), &st) == 0)
                continue;
            std::optional<DocumentDO> from = documentNamed(fromName, db);
            if (!from)
                continue;
            if (std::optional<DocumentDO> landing = documentNamed(toName, db)) {
                if (landing->getId() == from->getId())
                    continue;
                // A rename onto a name that has a row (a safe save putting its temporary in
                // place of the file) keeps the row of the name it lands on; the one renamed
                // away goes, unless it alone holds a description or tags.
                const bool landingKept = hasDetails(*landing) || !hasDetails(*from);
                const DocumentDO& goes = landingKept ? *from : *landing;
                removeDocument(goes.getId(), db);
                links.emplace_back(goes.getId(), std::vector<int>());
                rowChanges.push_back(RowChange{RowChange::Drop, goes, 0, 0});
                if (landingKept)
                    continue;
            }
            from->setName(toName);
            DocumentDAOBase::update(*from, db);
            rowChanges.push_back(RowChange{RowChange::Rename, *from, 0, 0});
        }

        for (const wxString& name : names) {
            struct stat st;
            const bool reached = statFile(name, st);
            std::optional<DocumentDO> doc = documentNamed(name, db);
            if (reached && S_ISREG(st.st_mode)) {
                const wxLongLong modifiedMs = wxLongLong(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
                if (!doc) {
                    DocumentDO added(0, name, wxString(), wxString());
                    DocumentDAOBase::insert(added, db);
                    if (mirror && adoptFileAttributes(m_folderPath + name, added, db, tagIds))
                        adopted = true;
                    doc = added;
                } else if (mirror && syncFileAttributes(m_folderPath + name, *doc, db, tagIds)) {
                    adopted = true;
                }
                // Another process may have tagged it (an import from a folder's launcher).
                links.emplace_back(doc->getId(), linksOf(doc->getId(), db));
                rowChanges.push_back(RowChange{rowOfDoc.count(doc->getId()) ? RowChange::Update : RowChange::Add,
                                               *doc, static_cast<std::uint64_t>(st.st_size), modifiedMs});
                continue;
            }
            if (!doc)
                continue; // rows still shown under the name are dropped below
            // Not a file of the list (now): no row. Its document goes only when nothing of the
            // file is left: a link whose target is away, and a row that waits for its file,
            // keep theirs.
            rowChanges.push_back(RowChange{RowChange::Drop, *doc, 0, 0});
            struct stat lst;
            const bool dangling =
                !reached && ::lstat((m_folderPath + name).fn_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
            if (dangling || doc->getId() <= keptUpTo)
                continue;
            removeDocument(doc->getId(), db);
            links.emplace_back(doc->getId(), std::vector<int>());
        }
        // A row shown under one of the names whose document is not the name's one now (its
        // document went with a replaced or deleted file) goes too.
        std::unordered_set<int> followed;
        for (const RowChange& change : rowChanges)
            if (change.op != RowChange::Drop)
                followed.insert(change.doc.getId());
        for (const ListData& row : m_all) {
            if (!seen.count(row.name) || followed.count(row.docId))
                continue;
            std::optional<DocumentDO> now = documentNamed(row.name, db);
            if (!now || now->getId() != row.docId)
                rowChanges.push_back(RowChange{RowChange::Drop, DocumentDO(row.docId, row.name, wxString(), wxString()), 0, 0});
        }
        t.commit();
    } catch (const wxSQLite3Exception& e) {
        const int code = e.GetErrorCode() & 0xff;
        if (code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */) {
            if (m_monitor)
                m_monitor->requeue(std::move(batch));
            else
                m_heldChanges.swap(batch);
            return false;
        }
        StorageContext::report(e.GetMessage() + " on FolderModel::applyChanges");
        return false;
    }

    for (const auto& link : links) {
        unlinkTags(link.first);
        for (int tag : link.second)
            m_docsOfTag[tag].insert(link.first);
    }
    bool changed = false;
    std::unordered_set<int> changedIds;
    for (const RowChange& change : rowChanges) {
        auto row = rowOfDoc.find(change.doc.getId());
        if (change.op == RowChange::Add) {
            if (row != rowOfDoc.end())
                continue;
            addRow(change.doc, change.size, change.modifiedMs);
            rowOfDoc.emplace(change.doc.getId(), m_all.size() - 1);
            report.added.push_back(change.doc.getId());
            changed = true;
            continue;
        }
        if (row == rowOfDoc.end())
            continue;
        ListData& data = m_all[row->second];
        switch (change.op) {
        case RowChange::Drop:
            data.docId = -1; // swept below
            rowOfDoc.erase(row);
            report.removed.push_back(change.doc.getId());
            changedIds.erase(change.doc.getId());
            changed = true;
            break;
        case RowChange::Rename:
            data.name = change.doc.getName();
            data.nameKey = foldedKey(data.name);
            data.kind = kindOf(data.name);
            data.imageIndex = m_kinds[static_cast<size_t>(data.kind)].imageIndex;
            changedIds.insert(change.doc.getId());
            changed = true;
            break;
        default: {
            const wxDateTime modified(change.modifiedMs);
            if (data.size != change.size || data.modified != modified || data.name != change.doc.getName()
                || data.description != change.doc.getDescription() || data.tags != change.doc.getTags()) {
                data.size = change.size;
                data.modified = modified;
                data.name = change.doc.getName();
                data.nameKey = foldedKey(data.name);
                data.description = change.doc.getDescription();
                data.descriptionKey = foldedKey(data.description);
                data.tags = change.doc.getTags();
                changedIds.insert(change.doc.getId());
                changed = true;
            }
            break;
        }
        }
    }
    report.tagsAdopted = report.tagsAdopted || adopted;
    if (!changed)
        return adopted;
    for (const ListData& row : m_all)
        if (row.docId >= 0 && changedIds.count(row.docId))
            report.changed.push_back(row.docId);
    m_all.erase(std::remove_if(m_all.begin(), m_all.end(), [](const ListData& r) { return r.docId < 0; }),
                m_all.end());
    rowsChanged();
    sortRows();
    filterRows();
    return true;
}

void FolderModel::sort(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount)
        column = ColName;
    m_sortColumn = column;
    m_sortAscending = ascending;
    sortRows();
    filterRows();
}

int FolderModel::clickColumn(int column)
{
    const int previous = m_sortColumn;
    sort(column, column == m_sortColumn ? !m_sortAscending : true);
    return previous;
}

int FolderModel::compareRows(const ListData& a, const ListData& b) const
{
    int c = 0;
    switch (m_sortColumn) {
    case ColDescription:
        c = LocaleFormats::compareNames(a.description, b.description);
        break;
    case ColSize:
        c = compareNumbers(a.size, b.size);
        break;
    case ColType:
        if (a.kind != b.kind)
            c = LocaleFormats::compareNames(m_kinds[static_cast<size_t>(a.kind)].typeText,
                                m_kinds[static_cast<size_t>(b.kind)].typeText);
        break;
    case ColDate: {
        const wxLongLong x = a.modified.IsValid() ? a.modified.GetValue() : wxLongLong(0);
        const wxLongLong y = b.modified.IsValid() ? b.modified.GetValue() : wxLongLong(0);
        c = x < y ? -1 : x > y ? 1 : 0;
        break;
    }
    case ColTags:
        c = LocaleFormats::compareNames(a.tags, b.tags);
        break;
    default:
        break;
    }
    if (c == 0)
        c = LocaleFormats::compareNames(a.name, b.name);
    if (c == 0)
        c = a.docId < b.docId ? -1 : a.docId > b.docId ? 1 : 0;
    return c;
}

void FolderModel::rowsChanged()
{
    m_longest.reset();
    m_queryTable.reset();
}

void FolderModel::sortRows()
{
    m_queryTable.reset(); // it follows the order of the rows
    // Sorting indexes and moving each row once is much cheaper than swapping rows of
    // strings around during the sort.
    std::vector<size_t> order(m_all.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const bool ascending = m_sortAscending;
    std::sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
        const int c = compareRows(m_all[ia], m_all[ib]);
        return ascending ? c < 0 : c > 0;
    });
    // Move each row into place along the cycles of the permutation, in place.
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i)
            continue;
        ListData held = std::move(m_all[i]);
        size_t j = i;
        for (;;) {
            const size_t k = order[j];
            order[j] = j;
            if (k == i) {
                m_all[j] = std::move(held);
                break;
            }
            m_all[j] = std::move(m_all[k]);
            j = k;
        }
    }
}

void FolderModel::filterRows()
{
    m_shown.clear();
    const std::unordered_set<int>* tagged = nullptr;
    static const std::unordered_set<int> none;
    if (m_currentTag != 0) {
        auto found = m_docsOfTag.find(m_currentTag);
        tagged = found == m_docsOfTag.end() ? &none : &found->second;
    }
    // The tag filter: every tag of one list, none of the other.
    std::vector<const std::unordered_set<int>*> mustHave;
    std::vector<const std::unordered_set<int>*> mustLack;
    for (int id : m_filterInclude) {
        auto found = m_docsOfTag.find(id);
        mustHave.push_back(found == m_docsOfTag.end() ? &none : &found->second);
    }
    for (int id : m_filterExclude) {
        auto found = m_docsOfTag.find(id);
        if (found != m_docsOfTag.end())
            mustLack.push_back(&found->second);
    }
    // The smallest set first: most rows fail there.
    std::sort(mustHave.begin(), mustHave.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
    auto passesFilter = [&](int docId) {
        for (const auto* set : mustHave)
            if (!set->count(docId))
                return false;
        for (const auto* set : mustLack)
            if (set->count(docId))
                return false;
        return true;
    };
    const bool filtering = !mustHave.empty() || !mustLack.empty();
    const bool searching = !m_query.empty();
    if (!tagged && !searching && !filtering) {
        m_shown.resize(m_all.size());
        for (size_t i = 0; i < m_all.size(); ++i)
            m_shown[i] = static_cast<std::uint32_t>(i);
        return;
    }
    // The query runs over every row at once; the indexer's hits (files found by their
    // content) count as matches of its words.
    const std::vector<char> matching = searching ? rowsMatchingSearch() : std::vector<char>();
    for (size_t i = 0; i < m_all.size(); ++i) {
        const ListData& row = m_all[i];
        if (tagged && !tagged->count(row.docId))
            continue;
        if (filtering && !passesFilter(row.docId))
            continue;
        if (searching && !matching[i])
            continue;
        m_shown.push_back(static_cast<std::uint32_t>(i));
    }
}

std::vector<char> FolderModel::rowsMatchingSearch() const
{
    if (!m_queryTable) {
        QueryTable& table = m_queryTable.emplace();
        table.reserve(m_all.size());
        for (const ListData& row : m_all)
            table.addRow(row.nameKey, row.descriptionKey, row.tags, row.size, row.modified, row.kind);
        for (const auto& kind : m_kindOfExtension)
            table.setKind(kind.second, kind.first, m_kinds[static_cast<size_t>(kind.second)].typeText);
    }
    std::vector<char> hits;
    if (m_indexerHits) {
        hits.resize(m_all.size());
        for (size_t i = 0; i < m_all.size(); ++i)
            hits[i] = m_indexerHits->count(m_all[i].name) != 0;
    }
    return m_query.match(*m_queryTable, hits);
}

int FolderModel::findRow(int docId) const
{
    for (size_t i = 0; i < m_shown.size(); ++i)
        if (m_all[m_shown[i]].docId == docId)
            return static_cast<int>(i);
    return -1;
}

std::unordered_map<int, size_t> FolderModel::rowIndexById() const
{
    std::unordered_map<int, size_t> rowById;
    rowById.reserve(m_all.size());
    for (size_t i = 0; i < m_all.size(); ++i)
        rowById.emplace(m_all[i].docId, i);
    return rowById;
}

bool FolderModel::takeDetails(ListData& row, const DocumentDO& doc)
{
    if (row.description == doc.getDescription() && row.tags == doc.getTags())
        return false;
    row.description = doc.getDescription();
    row.descriptionKey = foldedKey(row.description);
    row.tags = doc.getTags();
    return true;
}

bool FolderModel::refreshRows(const std::vector<int>& docIds)
{
    if (docIds.empty() || m_all.empty())
        return false;
    const std::unordered_map<int, size_t> rowById = rowIndexById();

    bool changed = false;
    Connection c(StorageContext::folderDatabasePath());
    for (int id : docIds) {
        auto row = rowById.find(id);
        if (row == rowById.end())
            continue;
        try {
            const DocumentDO doc = DocumentDAOBase::findByPrimaryKey(id, c.db());
            if (doc.getId() != id)
                continue; // the lookup failed and was reported
            relinkTags(id, c.db());
            if (takeDetails(m_all[row->second], doc))
                changed = true;
        } catch (const DBNotFound&) {
        }
    }
    if (changed)
        rowsChanged();
    return changed;
}

bool FolderModel::refreshAllRows()
{
    if (m_all.empty())
        return false;
    const std::unordered_map<int, size_t> rowById = rowIndexById();
    bool changed = false;
    try {
        Connection c(StorageContext::folderDatabasePath());
        Transaction t(c.db());
        for (const DocumentDO& doc : DocumentDAOBase::findAllUnordered(c.db())) {
            auto row = rowById.find(doc.getId());
            if (row == rowById.end())
                continue;
            if (takeDetails(m_all[row->second], doc))
                changed = true;
        }
        indexTags(c.db());
        t.commit();
    } catch (const wxSQLite3Exception& e) {
        StorageContext::report(e.GetMessage() + " on FolderModel::refreshAllRows");
    }
    if (changed)
        rowsChanged();
    return changed;
}

wxString FolderModel::cellText(const ListData& row, int column) const
{
    switch (column) {
    case ColDescription:
        return row.description;
    case ColSize:
        return formatListSize(row.size);
    case ColType:
        return row.kind >= 0 && static_cast<size_t>(row.kind) < m_kinds.size()
                   ? m_kinds[static_cast<size_t>(row.kind)].typeText
                   : wxString();
    case ColDate:
        return formatListDate(row.modified);
    case ColTags:
        return displayName(row.tags);
    default:
        return displayName(row.name);
    }
}

const std::array<wxString, FolderModel::ColumnCount>& FolderModel::longestTexts() const
{
    if (m_longest)
        return *m_longest;
    std::array<wxString, ColumnCount>& texts = m_longest.emplace();
    if (m_all.empty())
        return texts;
    auto keep = [&](int col, const wxString& text) {
        if (text.length() > texts[col].length())
            texts[col] = text;
    };
    std::array<const wxString*, ColumnCount> longest{};
    // Size texts are longest at the top of each unit; one candidate per unit is enough.
    std::array<std::uint64_t, 6> largestOfUnit{};
    bool anyEmpty = false;
    std::vector<char> kindShown(m_kinds.size(), 0);
    wxLongLong latest = 0;
    for (const ListData& row : m_all) {
        for (int col : {int(ColName), int(ColDescription), int(ColTags)}) {
            const wxString& text = col == ColName ? row.name : col == ColDescription ? row.description : row.tags;
            if (!longest[col] || text.length() > longest[col]->length())
                longest[col] = &text;
        }
        if (row.size == 0)
            anyEmpty = true;
        size_t unit = 0;
        for (std::uint64_t v = row.size; v >= 1024 && unit < 5; v /= 1024)
            ++unit;
        largestOfUnit[unit] = std::max(largestOfUnit[unit], row.size);
        if (row.kind >= 0)
            kindShown[static_cast<size_t>(row.kind)] = 1;
        if (row.modified.IsValid() && row.modified.GetValue() > latest)
            latest = row.modified.GetValue();
    }
    for (int col : {int(ColName), int(ColDescription), int(ColTags)})
        if (longest[col])
            texts[col] = *longest[col];
    if (anyEmpty)
        keep(ColSize, formatListSize(0));
    for (std::uint64_t v : largestOfUnit)
        if (v)
            keep(ColSize, formatListSize(v));
    for (size_t k = 0; k < m_kinds.size(); ++k)
        if (kindShown[k])
            keep(ColType, m_kinds[k].typeText);
    // Dates differ in length only by their numbers: the widest month, day and hour of the
    // latest year stand for every date.
    const wxDateTime newest(latest);
    keep(ColDate, formatListDate(newest));
    keep(ColDate, formatListDate(wxDateTime(28, wxDateTime::Dec, newest.GetYear(), 10, 58)));
    return texts;
}

wxString fileExtension(const wxString& path)
{
    const wxString name = path.AfterLast('/');
    const int dot = name.Find('.', true);
    // "groceries" and ".bashrc" have none: the dot of a hidden file starts its name.
    return dot == wxNOT_FOUND || dot == 0 ? wxString() : name.Mid(static_cast<size_t>(dot) + 1);
}

wxString formatListDate(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return wxString();
    if (!LocaleFormats::usesMonthFirstDates())
        return LocaleFormats::formatDateTime(dt);

    // The AM/PM texts follow the locale chosen at start-up; asking for them per row would
    // cost two strftime calls each time.
    static const std::pair<wxString, wxString> amPm = [] {
        wxString am, pm;
        wxDateTime::GetAmPmStrings(&am, &pm);
        return std::make_pair(am, pm);
    }();
    const time_t ticks = dt.GetTicks();
    struct tm tm;
    if (!::localtime_r(&ticks, &tm))
        return dt.Format("%c");
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d/%d/%d %d:%02d ", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                  hour12, tm.tm_min);
    const wxString& suffix = tm.tm_hour < 12 ? amPm.first : amPm.second;
    wxString text;
    text.reserve(std::strlen(numbers) + suffix.length());
    text.append(numbers);
    text.append(suffix);
    return text;
}

wxString formatListSize(std::uint64_t bytes)
{
    if (bytes == 0)
        return _("0 bytes");
    char text[64];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(bytes));
        return wxString::Format(_("%s B"), text);
    }
    static const char* const units[] = {wxTRANSLATE("kB"), wxTRANSLATE("MB"), wxTRANSLATE("GB"), wxTRANSLATE("TB")};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    std::uint64_t limit = 1024ull * 1024ull;
    while (unit < 3 && bytes >= limit) {
        value /= 1024.0;
        ++unit;
        limit *= 1024ull;
    }
    // The C library writes the point; the user's mark goes in its place.
    std::snprintf(text, sizeof text, "%.*f", 1, value);
    return LocaleFormats::withDecimalMark(text) + " " + wxGetTranslation(units[unit]);
}

wxString statusText(int fileCount)
{
    return wxString::Format(wxPLURAL("%d file", "%d files", fileCount), fileCount);
}

int compareListText(const wxString& a, const wxString& b)
{
    // UTF-8 orders bytes as code points are ordered, so comparing code points after folding
    // ASCII gives exactly the byte-wise order of the folded UTF-8 texts.
    const wxChar* pa = a.wx_str();
    const wxChar* pb = b.wx_str();
    const size_t na = a.length();
    const size_t nb = b.length();
    const size_t n = std::min(na, nb);
    for (size_t i = 0; i < n; ++i) {
        unsigned long ca = static_cast<unsigned long>(pa[i]);
        unsigned long cb = static_cast<unsigned long>(pb[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return na < nb ? -1 : na > nb ? 1 : 0;
}
