#include "filelist/FolderModel.h"

#include "filelist/CellTexts.h"
#include "filelist/FolderChecks.h"
#include "filelist/FolderReconcile.h"
#include "filelist/FolderScan.h"
#include "filelist/LocaleFormats.h"
#include "platform/DisplayName.h"
#include "platform/FileAttributes.h"
#include "platform/FileTypes.h"
#include "storage/AppServices.h"
#include "storage/Connection.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/TagDocDAO.h"
#include "storage/TagDocDO.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <algorithm>
#include <malloc.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <unordered_set>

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

void FolderModel::setFolderPath(const wxString& path, const wxString& databasePath)
{
    m_folderPath = path;
    m_databasePath = databasePath;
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
    m_kindOfHeldExtension.clear();
    m_kinds.clear();
    rowsChanged();
    m_unsorted = true;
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
                    m_indexerHits->insert(heldBytes(name));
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
    row.setTexts(m_texts, doc.getName(), doc.getDescription());
    row.size = size;
    row.setModified(wxDateTime(modifiedMs));
    row.setTags(doc.getTags());
}

int FolderModel::kindOfHeld(std::string_view name)
{
    // The extension's bytes: "." is ASCII, so it is found as fileExtension finds it.
    const size_t dot = name.rfind('.');
    const std::string extension(dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1));
    auto known = m_kindOfHeldExtension.find(extension);
    if (known != m_kindOfHeldExtension.end())
        return known->second;
    const int kind = kindOf(textFromHeld(name));
    m_kindOfHeldExtension.emplace(extension, kind);
    return kind;
}

void FolderModel::addHeldRow(int docId, std::string_view name, std::string_view description, const wxString& tags,
                             std::uint64_t size, std::int64_t modifiedMs)
{
    const int kind = kindOfHeld(name);
    ListData& row = m_all.emplace_back();
    row.docId = docId;
    row.kind = kind;
    row.imageIndex = m_kinds[static_cast<size_t>(kind)].imageIndex;
    row.setHeldTexts(m_texts, name, description);
    row.size = size;
    row.setModified(wxDateTime(wxLongLong(modifiedMs)));
    row.setTags(tags);
}

void FolderModel::indexTags(wxSQLite3Database& db)
{
    m_docsOfTag.clear();
    wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT tag_id,doc_id FROM tag_doc");
    while (rs.NextRow())
        m_docsOfTag[rs.GetInt(0)].insert(rs.GetInt(1));
}

void FolderModel::forgetRows()
{
    m_all.clear();
    m_texts.clear();
    m_docsOfTag.clear();
}

std::vector<int> FolderModel::unlinkTags(int docId)
{
    std::vector<int> was;
    for (auto& tag : m_docsOfTag)
        if (tag.second.erase(docId) != 0)
            was.push_back(tag.first);
    std::sort(was.begin(), was.end());
    return was;
}

void FolderModel::relinkTags(int docId, wxSQLite3Database& db)
{
    unlinkTags(docId);
    for (const TagDocDO& link : TagDocDAO::findByType(docId, db))
        m_docsOfTag[link.getTagId()].insert(docId);
}
// A load lists every file afresh: rows are made as documents are settled.
class FolderModel::LoadRows : public FolderReconcile::RowSink
{
public:
    explicit LoadRows(FolderModel& model) : m_model(model) {}
    void listed(const DocumentDO& doc, std::uint64_t size, wxLongLong modifiedMs) override
    {
        m_model.addRow(doc, size, modifiedMs);
    }
    void renamed(const DocumentDO&) override {}
    void dropped(const DocumentDO&) override {}
    std::vector<std::pair<int, wxString>> rowsNamed(const std::unordered_set<wxString>&) override { return {}; }

private:
    FolderModel& m_model;
};

// A batch of changes touches a few rows of many: what happens to them is held until the
// database has committed, then applied in one pass, the rows that came or changed put in
// their places without sorting the others again.
class FolderModel::BatchRows : public FolderReconcile::RowSink
{
public:
    explicit BatchRows(FolderModel& model) : m_model(model) {}
    void listed(const DocumentDO& doc, std::uint64_t size, wxLongLong modifiedMs) override
    {
        m_changes.push_back(Change{Change::List, doc, size, modifiedMs});
    }
    void renamed(const DocumentDO& doc) override { m_changes.push_back(Change{Change::Rename, doc, 0, 0}); }
    void dropped(const DocumentDO& doc) override
    {
        m_changes.push_back(Change{Change::Drop, doc, 0, 0});
        m_dropped.insert(doc.getId());
    }
    std::vector<std::pair<int, wxString>> rowsNamed(const std::unordered_set<wxString>& names) override
    {
        // Most rows differ in length from every name: they are passed over without hashing.
        std::unordered_set<size_t> lengths;
        for (const wxString& name : names)
            lengths.insert(name.length());
        std::vector<std::pair<int, wxString>> found;
        for (const ListData& row : m_model.m_all)
            if (lengths.count(row.nameLength()) && !m_dropped.count(row.docId)) {
                wxString name = row.name();
                if (names.count(name))
                    found.emplace_back(row.docId, std::move(name));
            }
        return found;
    }

    // Applies the changes to the rows; true when any row came, went or changed.
    bool apply(FolderChanges& report);

private:
    struct Change
    {
        enum Op { Drop, Rename, List } op;
        DocumentDO doc;
        std::uint64_t size = 0;
        wxLongLong modifiedMs;
    };
    FolderModel& m_model;
    std::vector<Change> m_changes;
    std::unordered_set<int> m_dropped;
};

bool FolderModel::BatchRows::apply(FolderChanges& report)
{
    std::vector<ListData>& all = m_model.m_all;
    // Where the rows of the documents named are, found in one pass; a document listed is new
    // when it had no row before the batch.
    std::unordered_map<int, size_t> rowOfDoc;
    {
        std::unordered_set<int> named;
        for (const Change& change : m_changes)
            named.insert(change.doc.getId());
        for (size_t i = 0; i < all.size(); ++i)
            if (named.count(all[i].docId))
                rowOfDoc.emplace(all[i].docId, i);
    }
    std::unordered_set<int> isNew;
    for (const Change& change : m_changes)
        if (change.op == Change::List && !rowOfDoc.count(change.doc.getId()))
            isNew.insert(change.doc.getId());
    // Per row, whether it has to find its place again (every new row does).
    std::vector<char> moved(all.size(), 0);
    bool changed = false;
    std::unordered_set<int> changedIds;
    for (const Change& change : m_changes) {
        auto row = rowOfDoc.find(change.doc.getId());
        if (change.op == Change::List && isNew.count(change.doc.getId())) {
            if (row != rowOfDoc.end())
                continue;
            m_model.addRow(change.doc, change.size, change.modifiedMs);
            moved.push_back(1);
            rowOfDoc.emplace(change.doc.getId(), all.size() - 1);
            report.added.push_back(change.doc.getId());
            changed = true;
            continue;
        }
        if (row == rowOfDoc.end())
            continue;
        ListData& data = all[row->second];
        switch (change.op) {
        case Change::Drop:
            data.docId = -1; // swept when the rows are placed
            data.clearTexts(m_model.m_texts);
            rowOfDoc.erase(row);
            report.removed.push_back(change.doc.getId());
            changedIds.erase(change.doc.getId());
            changed = true;
            break;
        case Change::Rename:
            data.setName(m_model.m_texts, change.doc.getName());
            data.kind = m_model.kindOf(change.doc.getName());
            data.imageIndex = m_model.m_kinds[static_cast<size_t>(data.kind)].imageIndex;
            moved[row->second] = 1;
            changedIds.insert(change.doc.getId());
            changed = true;
            break;
        default: {
            const wxDateTime modified(change.modifiedMs);
            if (data.size != change.size || data.modified() != modified || data.name() != change.doc.getName()
                || data.description() != change.doc.getDescription() || data.tags() != change.doc.getTags()) {
                data.size = change.size;
                data.setModified(modified);
                data.setTexts(m_model.m_texts, change.doc.getName(), change.doc.getDescription());
                data.setTags(change.doc.getTags());
                moved[row->second] = 1;
                changedIds.insert(change.doc.getId());
                changed = true;
            }
            break;
        }
        }
    }
    if (!changed)
        return false;
    for (size_t i = 0; i < all.size(); ++i)
        if (moved[i] && all[i].docId >= 0 && changedIds.count(all[i].docId))
            report.changed.push_back(all[i].docId);
    m_model.rowsChanged();
    m_model.placeRows(moved);
    m_model.compactTexts();
    m_model.filterRows();
    return true;
}

namespace {

std::int64_t wallClockNs()
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

void FolderModel::prepareLoad()
{
    // Watching starts before the read, as in a load.
    restartMonitor();
    m_preparedScan = std::future<FolderScanResult>(); // waits for an earlier one
    m_preparedFor = m_folderPath;
    m_preparedMonitor = m_monitor.get();
    m_preparedAtNs = wallClockNs();
    m_preparedScan = scanFolderInBackground(m_folderPath);
}

bool FolderModel::load(int tagId)
{
    const bool loaded = loadRows(tagId);
    // What the folder's monitor saw while a prepared read waited comes after the load, as
    // changes seen during a load's own read do.
    if (!m_changesAfterLoad.empty() && m_monitor)
        m_monitor->requeue(std::move(m_changesAfterLoad));
    m_changesAfterLoad.clear();
    // Reading a big folder leaves megabytes of scratch memory (the scan, the documents read)
    // freed between what stays; the C library holds on to it unless asked to give it back.
    constexpr size_t kReleaseAfterRows = 10000;
    if (m_all.size() >= kReleaseAfterRows)
        ::malloc_trim(0);
    return loaded;
}

bool FolderModel::loadRows(int tagId)
{
    std::vector<ListData>().swap(m_all);
    m_texts.clear();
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
    // A read prepared for this folder, begun after its monitor started watching, stands for
    // the load's own.
    std::future<FolderScanResult> scan;
    std::int64_t scanStartNs = 0;
    if (m_preparedScan.valid() && m_preparedFor == m_folderPath && m_preparedMonitor == m_monitor.get()) {
        scan = std::move(m_preparedScan);
        scanStartNs = m_preparedAtNs;
    }
    m_preparedScan = std::future<FolderScanResult>();
    // A directory that is away (unmounted, renamed, no permission) is not an empty folder:
    // reconciling against it would drop every description and tag.
    if (!folderReadable())
        return false;
    const std::uint64_t device = folderDevice(m_folderPath);
    // The directory is read on a worker while this thread waits for the database's write lock
    // and reads the documents. With the lock held from before the scan ends, an import (which
    // holds it while it puts a file in place and writes the file's row) is seen whole or not
    // at all.
    if (!scan.valid()) {
        scanStartNs = wallClockNs();
        scan = scanFolderInBackground(m_folderPath);
    }
    std::vector<ScannedFile> files;
    std::vector<wxString> unseen;

    const wxString& databasePath = m_databasePath;
    std::vector<std::pair<int, SeenFile>> identities;
    ChangeTimes attributesSeen;
    AttributeRecord recordBefore;
    AttributeRecord recordNow;
    const wxString recordPath = AttributeRecord::pathFor(databasePath);
    bool mirror = false;
    try {
        Connection c(databasePath);
        wxSQLite3Database& db = c.db();
        Transaction t(db, Transaction::Immediate);
        LoadRows rows(*this);
        FolderReconcile reconcile(m_folderPath, db, rows);
        // Change times are remembered per database, and only while attributes are mirrored.
        if (m_attributesSeenFor != databasePath || !reconcile.mirrorsAttributes()) {
            m_attributesSeen.clear();
            m_attributesSeenFor = reconcile.mirrorsAttributes() ? databasePath : wxString();
        }
        mirror = reconcile.mirrorsAttributes();
        if (mirror) {
            recordBefore.read(recordPath);
            recordNow.begin(scanStartNs);
        }
        std::vector<DocumentDO> documents = DocumentDAOBase::findAllUnordered(db);
        FolderScanResult scanned = scan.get();
        if (!takeScannedFiles(std::move(scanned), files, unseen, m_lastError)) {
            // Nothing is written: the transaction goes back with t.
            m_folderUnavailable = true;
            return false;
        }
        m_all.reserve(files.size());
        auto remembered = rememberedIdentities().find(databasePath);
        reconcile.wholeFolder(files, unseen, std::move(documents),
                              remembered == rememberedIdentities().end() ? nullptr : &remembered->second,
                              m_attributesSeen, attributesSeen, recordBefore, recordNow, identities);
        indexTags(db);
        t.commit();
    } catch (const wxSQLite3Exception& e) {
        // Opening the database, or beginning or committing the transaction, failed.
        forgetRows();
        // A database that is locked, damaged or gone shows the folder as unavailable.
        m_lastError = noteFolderLoadFailure(e, databasePath, "FolderModel::load");
        m_folderUnavailable = !m_lastError.empty();
        return false;
    } catch (...) {
        forgetRows();
        throw;
    }
    if (mirror) {
        recordNow.sort();
        recordNow.writeIfChanged(recordPath, recordBefore);
    }
    rememberedIdentities()[databasePath].swap(identities);
    attributesSeen.sort();
    m_attributesSeen.swap(attributesSeen);
    if (device)
        m_deviceOfFolder[m_folderPath] = device;

    rowsChanged();
    sortRows();
    filterRows();
    return true;
}

bool FolderModel::folderReadable()
{
    m_lastError = folderUnavailableReason(m_folderPath, m_databasePath);
    if (m_lastError.empty()) {
        auto device = m_deviceOfFolder.find(m_folderPath);
        m_lastError = unmountedFolderReason(m_folderPath, device == m_deviceOfFolder.end() ? 0 : device->second);
    }
    m_folderUnavailable = !m_lastError.empty();
    return !m_folderUnavailable;
}

bool FolderModel::loadForReading(bool sizesAndTimes)
{
    std::vector<ListData>().swap(m_all);
    m_texts.clear();
    rowsChanged();
    m_shown.clear();
    m_docsOfTag.clear();
    m_lastError.clear();
    m_currentTag = 0;
    ++m_loadCount;
    if (!folderReadable())
        return false;
    // Names stay in the form rows hold them, from the directory to the rows: no text objects
    // are made for tens of thousands of names only to be printed again.
    std::string names;
    std::vector<HeldFile> files;
    if (!scanFolderHeld(m_folderPath, sizesAndTimes, names, files, m_lastError)) {
        m_folderUnavailable = true;
        return false;
    }
    m_all.reserve(files.size());
    auto nameOf = [&](const HeldFile& file) { return std::string_view(names.data() + file.nameAt, file.nameLength); };
    const wxString& databasePath = m_databasePath;
    try {
        Connection c(databasePath, Connection::MustExist);
        wxSQLite3Database& db = c.db();
        // One snapshot of documents and tag links, even while the window writes.
        Transaction t(db);
        std::unordered_map<std::string_view, size_t> fileByName;
        fileByName.reserve(files.size());
        for (size_t i = 0; i < files.size(); ++i)
            fileByName.emplace(nameOf(files[i]), i);
        std::vector<char> hasDocument(files.size(), 0);
        // The database's texts are UTF-8, the form rows hold them in.
        auto bytes = [](wxSQLite3ResultSet& rs, int column) {
            int length = 0;
            const unsigned char* data = rs.GetBlob(column, length);
            return data ? std::string_view(reinterpret_cast<const char*>(data), static_cast<size_t>(length))
                        : std::string_view();
        };
        wxSQLite3ResultSet rs = db.ExecuteQuery("SELECT id,name,description,tags FROM document");
        while (rs.NextRow()) {
            auto found = fileByName.find(bytes(rs, 1));
            if (found == fileByName.end())
                continue;
            const HeldFile& file = files[found->second];
            hasDocument[found->second] = 1;
            const wxString tags = bytes(rs, 3).empty() ? wxString() : rs.GetString(3);
            addHeldRow(rs.GetInt(0), nameOf(file), bytes(rs, 2), tags, file.size, file.modifiedMs);
        }
        rs.Finalize();
        // A file the window has not seen yet: it is listed with the tags and description it
        // carries, as the window's next load will adopt them (one attribute read per new file).
        const bool mirror = mirrorTagsEnabled();
        for (size_t i = 0; i < files.size(); ++i) {
            if (hasDocument[i])
                continue;
            wxString tags;
            std::string description;
            if (mirror) {
                std::optional<wxString> carriedTags, carriedComment;
                FileAttributes::readTagsAndComment(m_folderPath + textFromHeld(nameOf(files[i])), carriedTags,
                                                   carriedComment);
                for (const wxString& tag : attributeTagNames(carriedTags.value_or(wxString())))
                    tags += (tags.empty() ? "" : ",") + tag;
                if (carriedComment)
                    description = heldBytes(*carriedComment);
            }
            addHeldRow(0, nameOf(files[i]), description, tags, files[i].size, files[i].modifiedMs);
        }
        indexTags(db);
        t.commit();
        // Links of documents whose files are gone count for nothing (a load would drop them).
        std::unordered_set<int> listed;
        listed.reserve(m_all.size());
        for (const ListData& row : m_all)
            listed.insert(row.docId);
        for (auto& tag : m_docsOfTag)
            for (auto it = tag.second.begin(); it != tag.second.end();)
                it = listed.count(*it) ? std::next(it) : tag.second.erase(it);
    } catch (const wxSQLite3Exception& e) {
        forgetRows();
        m_lastError = noteFolderLoadFailure(e, databasePath, "FolderModel::loadForReading");
        m_folderUnavailable = !m_lastError.empty();
        return false;
    } catch (...) {
        forgetRows();
        throw;
    }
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
    if (m_preparedScan.valid()) {
        // The prepared read may have passed these files already: the load to come first.
        for (DirectoryChange& change : changes)
            m_changesAfterLoad.push_back(std::move(change));
        return;
    }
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

    BatchRows rows(*this);
    bool adopted = false;
    std::vector<std::pair<int, std::vector<int>>> links;
    try {
        Connection c(m_databasePath);
        wxSQLite3Database& db = c.db();
        // Another writer (an import of another process) holds the lock for a moment only;
        // rather than freeze the window, try again a little later.
        db.SetBusyTimeout(250);
        Transaction t(db, Transaction::Immediate);
        FolderReconcile reconcile(m_folderPath, db, rows);
        reconcile.changes(batch);
        t.commit();
        adopted = reconcile.adopted();
        links = reconcile.links();
    } catch (const wxSQLite3Exception& e) {
        const int code = e.GetErrorCode() & 0xff;
        if (code == 5 /* SQLITE_BUSY */ || code == 6 /* SQLITE_LOCKED */) {
            if (m_monitor)
                m_monitor->requeue(std::move(batch));
            else
                m_heldChanges.swap(batch);
            return false;
        }
        Services::report(e.GetMessage() + " on FolderModel::applyChanges");
        return false;
    }

    // The rows change only once the database has: a failure leaves both as they were.
    for (const auto& link : links) {
        const std::vector<int> was = unlinkTags(link.first);
        std::vector<int> now = link.second;
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        report.tagsChanged = report.tagsChanged || now != was;
        for (int tag : link.second)
            m_docsOfTag[tag].insert(link.first);
    }
    report.tagsAdopted = report.tagsAdopted || adopted;
    if (!rows.apply(report))
        return adopted;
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
        c = LocaleFormats::compareHeldNames(a.descriptionBytes(), b.descriptionBytes(), m_codePointOrder);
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
        const std::int64_t x = a.modifiedMs();
        const std::int64_t y = b.modifiedMs();
        c = x < y ? -1 : x > y ? 1 : 0;
        break;
    }
    case ColTags:
        c = LocaleFormats::compareNames(a.tags(), b.tags());
        break;
    default:
        break;
    }
    if (c == 0)
        c = LocaleFormats::compareHeldNames(a.nameBytes(), b.nameBytes(), m_codePointOrder);
    if (c == 0)
        c = a.docId < b.docId ? -1 : a.docId > b.docId ? 1 : 0;
    return c;
}

void FolderModel::compactTexts()
{
    if (m_texts.unusedBytes() > std::max<size_t>(1 << 20, m_texts.usedBytes()))
        m_texts.compact(m_all);
}

void FolderModel::rowsChanged()
{
    m_longest.reset();
    m_queryTable.reset();
}

void FolderModel::sortRows()
{
    m_unsorted = false;
    m_queryTable.reset(); // it follows the order of the rows
    // Sorting indexes and moving each row once is much cheaper than swapping rows of
    // strings around during the sort.
    m_codePointOrder = LocaleFormats::collationIsCodePoints();
    std::vector<size_t> order(m_all.size());
    const bool ascending = m_sortAscending;
    if (m_sortColumn == ColName && m_codePointOrder) {
        // By name in code point order: the first sixteen case-folded bytes of each name, side
        // by side in one block, decide most comparisons without a look at the rows; a name
        // that ends sooner has zeros there, which no name's byte is, so it sorts first as the
        // full comparison has it. Equal keys go to the full comparison.
        struct Key
        {
            std::uint64_t high;
            std::uint64_t low;
            size_t row;
        };
        std::vector<Key> keys(m_all.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string_view name = m_all[i].nameBytes();
            std::uint64_t part[2] = {0, 0};
            for (size_t b = 0; b < 16 && b < name.size(); ++b) {
                unsigned char c = static_cast<unsigned char>(name[b]);
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<unsigned char>(c + ('a' - 'A'));
                part[b / 8] |= static_cast<std::uint64_t>(c) << (8 * (7 - b % 8));
            }
            keys[i] = Key{part[0], part[1], i};
        }
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            int c = a.high != b.high ? (a.high < b.high ? -1 : 1) : a.low != b.low ? (a.low < b.low ? -1 : 1) : 0;
            if (c == 0)
                c = compareRows(m_all[a.row], m_all[b.row]);
            return ascending ? c < 0 : c > 0;
        });
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = keys[i].row;
    } else {
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
            const int c = compareRows(m_all[ia], m_all[ib]);
            return ascending ? c < 0 : c > 0;
        });
    }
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

void FolderModel::placeRows(const std::vector<char>& moved)
{
    if (m_unsorted) {
        // Rows were changed in place since the last sort: sort them all.
        m_all.erase(std::remove_if(m_all.begin(), m_all.end(), [](const ListData& r) { return r.docId < 0; }),
                    m_all.end());
        sortRows();
        return;
    }
    m_queryTable.reset(); // it follows the order of the rows
    m_codePointOrder = LocaleFormats::collationIsCodePoints();
    // The rows that stay keep their order; the new and changed ones are sorted among
    // themselves and merged in, so a batch of k changes costs about n + k log k.
    std::vector<ListData> loose;
    size_t kept = 0;
    for (size_t i = 0; i < m_all.size(); ++i) {
        ListData& row = m_all[i];
        if (row.docId < 0)
            continue;
        if (moved[i]) {
            loose.push_back(std::move(row));
            continue;
        }
        if (kept != i)
            m_all[kept] = std::move(row);
        ++kept;
    }
    m_all.erase(m_all.begin() + static_cast<long>(kept), m_all.end());
    if (loose.empty())
        return;
    const bool ascending = m_sortAscending;
    auto before = [&](const ListData& a, const ListData& b) {
        const int c = compareRows(a, b);
        return ascending ? c < 0 : c > 0;
    };
    std::sort(loose.begin(), loose.end(), before);
    if (loose.size() == 1) {
        // One row: found by a binary search and moved in.
        auto at = std::upper_bound(m_all.begin(), m_all.end(), loose.front(), before);
        m_all.insert(at, std::move(loose.front()));
        return;
    }
    m_all.reserve(kept + loose.size());
    for (ListData& row : loose)
        m_all.push_back(std::move(row));
    std::inplace_merge(m_all.begin(), m_all.begin() + static_cast<long>(kept), m_all.end(), before);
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
            table.addRow(row.nameBytes(), row.descriptionBytes(), row.tags(), row.size, row.modifiedMs(), row.kind);
        for (const auto& kind : m_kindOfExtension)
            table.setKind(kind.second, kind.first, m_kinds[static_cast<size_t>(kind.second)].typeText);
    }
    std::vector<char> hits;
    if (m_indexerHits) {
        hits.resize(m_all.size());
        std::string name;
        for (size_t i = 0; i < m_all.size(); ++i) {
            name.assign(m_all[i].nameBytes());
            hits[i] = m_indexerHits->count(name) != 0;
        }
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
    if (row.description() == doc.getDescription() && row.tags() == doc.getTags())
        return false;
    if (row.description() != doc.getDescription())
        row.setDescription(m_texts, doc.getDescription());
    row.setTags(doc.getTags());
    return true;
}

bool FolderModel::refreshRows(const std::vector<int>& docIds)
{
    if (docIds.empty() || m_all.empty())
        return false;
    const std::unordered_map<int, size_t> rowById = rowIndexById();

    bool changed = false;
    Connection c(m_databasePath);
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
    if (changed) {
        compactTexts();
        rowsChanged();
        m_unsorted = true; // they stay where they are until the next sort
    }
    return changed;
}

bool FolderModel::refreshAllRows()
{
    if (m_all.empty())
        return false;
    const std::unordered_map<int, size_t> rowById = rowIndexById();
    bool changed = false;
    try {
        Connection c(m_databasePath);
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
        Services::report(e.GetMessage() + " on FolderModel::refreshAllRows");
    }
    if (changed) {
        compactTexts();
        rowsChanged();
        m_unsorted = true;
    }
    return changed;
}

wxString FolderModel::cellText(const ListData& row, int column) const
{
    const bool known = row.kind >= 0 && static_cast<size_t>(row.kind) < m_kinds.size();
    return ::cellText(row, column, known ? m_kinds[static_cast<size_t>(row.kind)].typeText : wxString());
}

const std::array<wxString, FolderModel::ColumnCount>& FolderModel::longestTexts() const
{
    if (!m_longest) {
        std::vector<wxString> typeTextOfKind;
        typeTextOfKind.reserve(m_kinds.size());
        for (const Kind& kind : m_kinds)
            typeTextOfKind.push_back(kind.typeText);
        m_longest = longestCellTexts(m_all, typeTextOfKind);
    }
    return *m_longest;
}

wxString fileExtension(const wxString& path)
{
    const wxString name = path.AfterLast('/');
    const int dot = name.Find('.', true);
    // "groceries" and ".bashrc" have none: the dot of a hidden file starts its name.
    return dot == wxNOT_FOUND || dot == 0 ? wxString() : name.Mid(static_cast<size_t>(dot) + 1);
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
