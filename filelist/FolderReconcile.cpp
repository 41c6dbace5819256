#include "filelist/FolderReconcile.h"

#include "filelist/FileCommands.h"
#include "filelist/FolderChecks.h"
#include "platform/DirectoryMonitor.h"
#include "storage/DBNotFound.h"
#include "storage/TagDocDAO.h"
#include "storage/TagDocDO.h"
#include "tagging/AttributeMirror.h"

#include <algorithm>
#include <string_view>
#include <sys/stat.h>

namespace {

std::wstring_view view(const wxString& s)
{
    return std::wstring_view(s.wx_str(), s.length());
}

bool hasDetails(const DocumentDO& doc)
{
    return !doc.getTags().empty() || !doc.getDescription().empty();
}

wxLongLong modifiedMsOf(const struct stat& st)
{
    return wxLongLong(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

} // namespace

FolderReconcile::FolderReconcile(const wxString& folderPath, wxSQLite3Database& db, RowSink& rows)
    : m_folderPath(folderPath), m_db(db), m_rows(rows), m_inserter(db), m_keptUpTo(keptRowsUpTo(db)),
      m_mirror(mirrorTagsEnabled())
{
}

std::optional<DocumentDO> FolderReconcile::documentNamed(const wxString& name)
{
    try {
        DocumentDO doc = DocumentDAOBase::findByName(name, m_db);
        if (doc.getId() == 0)
            return std::nullopt;
        return doc;
    } catch (const DBNotFound&) {
        return std::nullopt;
    }
}

void FolderReconcile::noteLinks(int docId, bool gone)
{
    if (!m_trackLinks)
        return;
    std::vector<int> tags;
    if (!gone)
        for (const TagDocDO& link : TagDocDAO::findByType(docId, m_db))
            tags.push_back(link.getTagId());
    m_links.emplace_back(docId, std::move(tags));
}

void FolderReconcile::fileHere(DocumentDO& doc, std::uint64_t size, wxLongLong modifiedMs, bool readAttributes)
{
    // A file whose attributes an editor's save dropped gets them again; one whose document is
    // still empty takes what came with it.
    if (m_mirror && readAttributes && syncFileAttributes(m_folderPath + doc.getName(), doc, m_db, m_tagIds))
        m_adopted = true;
    // Another process may have tagged it (an import from a folder's launcher).
    noteLinks(doc.getId(), false);
    m_rows.listed(doc, size, modifiedMs);
}

DocumentDO FolderReconcile::newFile(const wxString& name, std::uint64_t size, wxLongLong modifiedMs)
{
    DocumentDO doc(0, name, wxString(), wxString());
    m_inserter.insert(doc);
    // A new file that carries tags or a description in its attributes (renamed or moved in
    // by another program, or its folder's database lost) gets them back.
    if (m_mirror && adoptFileAttributes(m_folderPath + name, doc, m_db, m_tagIds))
        m_adopted = true;
    noteLinks(doc.getId(), false);
    m_rows.listed(doc, size, modifiedMs);
    return doc;
}

bool FolderReconcile::fileGone(const DocumentDO& doc, bool stillThere)
{
    m_rows.dropped(doc);
    if (stillThere)
        return false;
    if (doc.getId() <= m_keptUpTo) {
        ++m_waiting;
        return false;
    }
    // Its description and tags go with it.
    removeDocument(doc.getId(), m_db);
    noteLinks(doc.getId(), true);
    return true;
}

void FolderReconcile::follow(DocumentDO& doc, const wxString& newName)
{
    doc.setName(newName);
    DocumentDAOBase::update(doc, m_db);
    m_followed.insert(doc.getId());
    m_rows.renamed(doc);
}

void FolderReconcile::wholeFolder(const std::vector<ScannedFile>& files, const std::vector<wxString>& unseen,
                                  std::vector<DocumentDO>&& documentsRead,
                                  const std::vector<std::pair<int, SeenFile>>* remembered,
                                  const ChangeTimes& attributesBefore, ChangeTimes& attributesNow,
                                  const AttributeRecord& recordBefore, AttributeRecord& recordNow,
                                  std::vector<std::pair<int, SeenFile>>& identities)
{
    m_trackLinks = false;
    // Views into `files`, which stays as it is from here on.
    std::unordered_map<std::wstring_view, size_t> fileByName;
    fileByName.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        fileByName.emplace(view(files[i].name), i);
    std::vector<char> hasDocument(files.size(), 0);
    identities.reserve(files.size());
    if (m_mirror)
        attributesNow.reserve(files.size());

    // One read of every document tells which files already have one; the same pass lists them.
    std::vector<DocumentDO> vanished;
    {
        std::vector<DocumentDO> documents = std::move(documentsRead);
        for (DocumentDO& doc : documents) {
            auto found = fileByName.find(view(doc.getName()));
            if (found == fileByName.end()) {
                // The scan is read before the database is locked; an import that finished in
                // between has put its file in place before writing its document.
                std::uint64_t size = 0;
                wxLongLong modifiedMs;
                if (arrivedAfterScan(m_folderPath, doc.getName(), size, modifiedMs))
                    m_rows.listed(doc, size, modifiedMs);
                else if (doc.getId() <= m_keptUpTo)
                    fileGone(doc, false); // it waits for its file
                else
                    vanished.push_back(std::move(doc));
                continue;
            }
            const ScannedFile& file = files[found->second];
            hasDocument[found->second] = 1;
            identities.push_back({doc.getId(), SeenFile{nameHash(doc.getName()), file.identity}});
            // Attributes cannot change without the change time moving: a file looked at by a
            // load of this run, unchanged since, is not read again; nor is one that an earlier
            // run left unchanged together with its document.
            bool readAttributes = false;
            if (m_mirror) {
                const std::int64_t* seen = attributesBefore.find(doc.getId());
                readAttributes = (!seen || *seen != file.ctimeNs)
                                 && !recordBefore.unchanged(doc.getId(), doc.getDescription(), doc.getTags(), file);
                attributesNow.add(doc.getId(), file.ctimeNs);
                recordNow.add(doc.getId(), doc.getDescription(), doc.getTags(), file);
            }
            fileHere(doc, file.size, file.modifiedMs, readAttributes);
        }
    }

    // A file that is in the folder but out of reach keeps its document.
    std::vector<int> away;
    if (!vanished.empty() && !unseen.empty()) {
        const std::unordered_set<wxString> unreached(unseen.begin(), unseen.end());
        for (const DocumentDO& doc : vanished)
            if (unreached.count(doc.getName()))
                away.push_back(doc.getId());
    }
    const std::unordered_set<int> awayIds(away.begin(), away.end());

    std::unordered_map<int, SeenFile> identityOfDoc;
    if (remembered && !vanished.empty())
        identityOfDoc.insert(remembered->begin(), remembered->end());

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
            if (awayIds.count(doc.getId()))
                return nullptr;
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
            follow(doc, files[i].name);
            hasDocument[i] = 1;
            identities.push_back({doc.getId(), SeenFile{nameHash(doc.getName()), files[i].identity}});
            m_rows.listed(doc, files[i].size, files[i].modifiedMs);
            doc.setId(0); // taken over: not gone
        }
    }

    for (const DocumentDO& doc : vanished)
        if (doc.getId() != 0)
            fileGone(doc, awayIds.count(doc.getId()) != 0);

    // A folder seen for the first time gives every file a document: one prepared statement
    // for all.
    for (size_t i = 0; i < files.size(); ++i) {
        if (hasDocument[i])
            continue;
        const DocumentDO doc = newFile(files[i].name, files[i].size, files[i].modifiedMs);
        if (m_mirror) {
            attributesNow.add(doc.getId(), files[i].ctimeNs);
            // As the document was before it took what the file carries.
            recordNow.add(doc.getId(), wxString(), wxString(), files[i]);
        }
        identities.push_back({doc.getId(), SeenFile{nameHash(doc.getName()), files[i].identity}});
    }
    // What is known of a kept document's file stays known for the loads to come.
    for (int id : away) {
        auto known = identityOfDoc.find(id);
        if (known != identityOfDoc.end())
            identities.emplace_back(id, known->second);
    }
    if (m_keptUpTo > 0 && m_waiting == 0)
        stopKeepingRows(m_db);
}

void FolderReconcile::renamed(const std::vector<std::pair<wxString, wxString>>& renames, size_t r)
{
    const wxString& fromName = renames[r].first;
    const wxString& toName = renames[r].second;
    // The old name taken again by a new file (an editor that renames the file to its backup
    // name and writes the new one in its place): the document stays with the name. Taken
    // again by a later rename, it is a swap, and the document follows.
    struct stat st;
    const bool takenByRename =
        std::any_of(renames.begin() + static_cast<long>(r) + 1, renames.end(),
                    [&](const std::pair<wxString, wxString>& later) { return later.second == fromName; });
    if (!takenByRename && ::lstat((m_folderPath + fromName).fn_str(), &st) == 0)
        return;
    std::optional<DocumentDO> from = documentNamed(fromName);
    if (!from)
        return;
    if (std::optional<DocumentDO> landing = documentNamed(toName)) {
        if (landing->getId() == from->getId())
            return;
        // A rename onto a name that has a document keeps that name's one; the one renamed
        // away goes, unless it alone holds a description or tags.
        const bool landingKept = hasDetails(*landing) || !hasDetails(*from);
        const DocumentDO& goes = landingKept ? *from : *landing;
        m_rows.dropped(goes);
        removeDocument(goes.getId(), m_db);
        noteLinks(goes.getId(), true);
        if (landingKept)
            return;
    }
    follow(*from, toName);
}

void FolderReconcile::changes(const std::vector<DirectoryChange>& batch)
{
    m_trackLinks = true;
    // Renames are followed in the order they happened; then what each name is now decides:
    // a burst that creates, writes and renames a file ends as one document under the last
    // name.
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

    for (size_t r = 0; r < renames.size(); ++r)
        renamed(renames, r);

    for (const wxString& name : names) {
        struct stat st;
        const bool reached = ::stat((m_folderPath + name).fn_str(), &st) == 0;
        std::optional<DocumentDO> doc = documentNamed(name);
        if (reached && S_ISREG(st.st_mode)) {
            const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
            if (doc)
                fileHere(*doc, size, modifiedMsOf(st), true);
            else
                doc = newFile(name, size, modifiedMsOf(st));
            m_followed.insert(doc->getId());
            continue;
        }
        if (!doc)
            continue; // rows still shown under the name are dropped below
        // Not a file of the list (now). Its document goes only when nothing of the file is
        // left: a link whose target is away keeps it.
        struct stat lst;
        const bool dangling = !reached && ::lstat((m_folderPath + name).fn_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
        fileGone(*doc, dangling);
    }
    // A row shown under one of the names whose document is not the name's one now (its
    // document went with a replaced or deleted file) goes too.
    for (const auto& row : m_rows.rowsNamed(seen)) {
        if (m_followed.count(row.first))
            continue;
        std::optional<DocumentDO> now = documentNamed(row.second);
        if (!now || now->getId() != row.first)
            m_rows.dropped(DocumentDO(row.first, row.second, wxString(), wxString()));
    }
}
