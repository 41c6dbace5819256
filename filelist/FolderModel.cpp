#include "filelist/FolderModel.h"

#include "filelist/FileCommands.h"
#include "filelist/FolderChecks.h"
#include "platform/FileTypes.h"
#include "storage/Connection.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/DocumentDO.h"
#include "storage/StorageContext.h"
#include "storage/Transaction.h"
#include "tagging/AttributeMirror.h"

#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <sys/stat.h>

namespace {

std::wstring_view view(const wxString& s)
{
    return std::wstring_view(s.wx_str(), s.length());
}

// What tells one file from another on one file system across a rename: the inode, and,
// because a deleted file's inode is soon given to a new one, its size and modification time
// too (a rename changes neither).
struct FileIdentity
{
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;

    bool operator==(const FileIdentity& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

struct FileIdentityHash
{
    size_t operator()(const FileIdentity& f) const
    {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(f.ino) * 31u + static_cast<std::uint64_t>(f.dev)
                                          + static_cast<std::uint64_t>(f.mtimeNs));
    }
};

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

struct ScannedFile
{
    ScannedFile(wxString&& n, const FileIdentity& identity, wxLongLong modifiedMs)
        : size(identity.size), modifiedMs(modifiedMs), identity(identity)
    {
        name.swap(n);
    }
    // wxString cannot move; swapping keeps a growing vector from copying every name.
    ScannedFile(ScannedFile&& other) noexcept
        : size(other.size), modifiedMs(other.modifiedMs), identity(other.identity)
    {
        name.swap(other.name);
    }
    ScannedFile& operator=(ScannedFile&& other) noexcept
    {
        name.swap(other.name);
        size = other.size;
        modifiedMs = other.modifiedMs;
        identity = other.identity;
        return *this;
    }

    wxString name;
    std::uint64_t size;
    wxLongLong modifiedMs;
    FileIdentity identity;
};

// What the last load saw of a document's file. The name (as a hash) is kept so that a
// database put in the place of another one, whose ids mean other files, matches nothing.
struct SeenFile
{
    size_t nameHash;
    FileIdentity identity;
};

size_t nameHash(const wxString& name)
{
    return std::hash<std::wstring_view>()(view(name));
}

// Per folder database, what each document's file was at the last load of this process: lets
// the next load tell a renamed file from a deleted one and a new one, also where the file
// system keeps no attributes. Only the running program remembers it; the schema has no
// place for it.
std::unordered_map<wxString, std::vector<std::pair<int, SeenFile>>>& rememberedIdentities()
{
    static std::unordered_map<wxString, std::vector<std::pair<int, SeenFile>>> identities;
    return identities;
}

bool hasHighBytes(const char* s)
{
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return true;
    return false;
}

// The regular files directly in the folder, as a stat that follows links sees them: a link
// to a file counts as that file; directories, links to directories and special files are
// left out, and nothing is descended into. Hidden files are included. A link whose target
// cannot be reached now (a drive that is not mounted) goes into `unseen`: it is still in the
// folder, so its document must stay.
bool scanFolder(const wxString& folder, std::vector<ScannedFile>& files, std::vector<wxString>& unseen,
                wxString& error)
{
    DIR* dir = ::opendir(folder.fn_str());
    if (!dir) {
        error = wxString::Format("Cannot read the folder \"%s\": %s", folder, wxSysErrorMsgStr(errno));
        return false;
    }
    const int fd = ::dirfd(dir);
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        struct stat st;
        const bool reached = ::fstatat(fd, n, &st, 0) == 0;
        if (reached && !S_ISREG(st.st_mode))
            continue;
        struct stat lst;
        if (!reached && (entry->d_type == DT_REG || ::fstatat(fd, n, &lst, AT_SYMLINK_NOFOLLOW) != 0
                         || !S_ISLNK(lst.st_mode)))
            continue; // a file that went while the folder was being read
        const bool high = hasHighBytes(n);
        wxString name = high ? wxString(n, *wxConvFileName) : wxString::FromAscii(n);
        // A name that does not survive the trip to text and back could not be found again by
        // any later command; it is left out rather than listed under a wrong name.
        if (name.empty() || (high && std::strcmp(name.fn_str(), n) != 0))
            continue;
        if (!reached) {
            unseen.push_back(name);
            continue;
        }
        files.emplace_back(std::move(name), identityOf(st),
                           wxLongLong(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    }
    ::closedir(dir);
    if (readError) {
        error = wxString::Format("Cannot read the folder \"%s\": %s", folder, wxSysErrorMsgStr(readError));
        return false;
    }
    return true;
}

// Whether a file without a place in the scan is there now, as the scan would have listed it.
// The scan is read before the database is locked; an import that finished in between (in
// this process or another) has put its file in place before writing its row, so such a row
// must not be taken for one whose file is gone.
bool arrivedAfterScan(const wxString& folder, const wxString& name, std::uint64_t& size, wxLongLong& modifiedMs)
{
    struct stat st;
    if (::stat((folder + name).fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = static_cast<std::uint64_t>(st.st_size);
    modifiedMs = wxLongLong(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return true;
}

int compareNumbers(std::uint64_t a, std::uint64_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

int compareKeys(const ListData& a, const ListData& b, int column)
{
    switch (column) {
    case FolderModel::ColDescription:
        return compareListText(a.description, b.description);
    case FolderModel::ColSize:
        return compareNumbers(a.size, b.size);
    case FolderModel::ColType:
        return compareListText(a.typeText, b.typeText);
    case FolderModel::ColDate: {
        const wxLongLong x = a.modified.IsValid() ? a.modified.GetValue() : wxLongLong(0);
        const wxLongLong y = b.modified.IsValid() ? b.modified.GetValue() : wxLongLong(0);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case FolderModel::ColTags:
        return compareListText(a.tags, b.tags);
    default:
        return compareListText(a.name, b.name);
    }
}

} // namespace

size_t FolderModel::KeyHash::operator()(const wxString& s) const
{
    return std::hash<std::wstring_view>()(view(s));
}

FolderModel::FolderModel() : m_typeDescriber(&FileTypes::typeTextForExtension) {}

void FolderModel::setFolderPath(const wxString& path)
{
    m_folderPath = path;
    if (!m_folderPath.empty() && !m_folderPath.EndsWith("/"))
        m_folderPath += "/";
}

void FolderModel::setIconIndexer(IconIndexer indexer)
{
    m_iconIndexer = std::move(indexer);
    for (auto& kind : m_kinds)
        kind.second.hasImage = false;
}

void FolderModel::setTypeDescriber(TypeDescriber describer)
{
    m_typeDescriber = std::move(describer);
    m_kinds.clear();
}

void FolderModel::setSearchResults(SearchResult names)
{
    m_searchResults = std::move(names);
}

FolderModel::Kind& FolderModel::kindOf(const wxString& extension, const wxString& fileName)
{
    auto it = m_kinds.find(extension);
    if (it == m_kinds.end()) {
        Kind kind;
        if (m_typeDescriber)
            kind.typeText = m_typeDescriber(extension);
        it = m_kinds.emplace(extension, std::move(kind)).first;
    }
    Kind& kind = it->second;
    if (!kind.hasImage && m_iconIndexer) {
        kind.imageIndex = m_iconIndexer(m_folderPath + fileName);
        kind.hasImage = true;
    }
    return kind;
}

void FolderModel::addRow(const DocumentDO& doc, const wxString& name, std::uint64_t size, wxLongLong modifiedMs)
{
    if (m_searchResults && !m_searchResults->count(Search::nameKey(name)))
        return;
    // The extension goes into a reused buffer: one allocation less per row.
    const int dot = name.Find('.', true);
    if (dot == wxNOT_FOUND)
        m_extension = name;
    else
        m_extension.assign(name, static_cast<size_t>(dot) + 1, wxString::npos);
    const Kind& kind = kindOf(m_extension, name);
    // Texts made here are swapped into the row: wxString has no move, and copying them would
    // be a third of the work of a load.
    ListData& row = m_rows.emplace_back();
    row.docId = doc.getId();
    row.imageIndex = kind.imageIndex;
    row.name = name;
    row.description = doc.getDescription();
    wxString sizeText = formatListSize(size);
    row.sizeText.swap(sizeText);
    row.size = size;
    row.typeText = kind.typeText;
    row.modified = wxDateTime(modifiedMs);
    wxString dateText = formatListDate(row.modified);
    row.dateText.swap(dateText);
    row.tags = doc.getTags();
}

bool FolderModel::load(int tagId)
{
    std::vector<ListData>().swap(m_rows);
    m_lastError.clear();
    m_currentTag = tagId;

    // A directory that is away (unmounted, renamed, no permission) is not an empty folder:
    // reconciling against it would drop every description and tag.
    m_lastError = folderUnavailableReason(m_folderPath);
    m_folderUnavailable = !m_lastError.empty();
    if (m_folderUnavailable)
        return false;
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
    m_rows.reserve(files.size());

    const wxString& databasePath = StorageContext::folderDatabasePath();
    std::vector<std::pair<int, SeenFile>> identities;
    identities.reserve(files.size());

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
        {
            std::vector<DocumentDO> documents = DocumentDAOBase::findAll(db);
            for (DocumentDO& doc : documents) {
                auto found = fileByName.find(view(doc.getName()));
                if (found == fileByName.end()) {
                    std::uint64_t size = 0;
                    wxLongLong modifiedMs;
                    if (arrivedAfterScan(m_folderPath, doc.getName(), size, modifiedMs)) {
                        if (tagId == 0)
                            addRow(doc, doc.getName(), size, modifiedMs);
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
                if (tagId == 0)
                    addRow(doc, doc.getName(), file.size, file.modifiedMs);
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
                if (tagId == 0)
                    addRow(doc, doc.getName(), files[i].size, files[i].modifiedMs);
                doc.setId(0); // taken over: not gone
            }
            vanished.erase(std::remove_if(vanished.begin(), vanished.end(),
                                          [](const DocumentDO& d) { return d.getId() == 0; }),
                           vanished.end());
        }

        // Documents of files that are gone take their description and tags with them; with a
        // tag chosen, only the tag's documents are looked at.
        if (tagId == 0) {
            for (const DocumentDO& doc : vanished)
                removeDocument(doc.getId(), db);
        } else {
            for (const DocumentDO& doc : vanished)
                kept.push_back(doc.getId());
        }

        // A new file that carries tags or a description in its attributes (renamed or moved
        // in by another program, or its folder's database lost) gets them back.
        std::optional<bool> adopt;
        std::unordered_map<wxString, int> tagIds;
        for (size_t i = 0; i < files.size(); ++i) {
            if (hasDocument[i])
                continue;
            DocumentDO doc(0, files[i].name, wxString(), wxString());
            DocumentDAOBase::insert(doc, db);
            if (!adopt)
                adopt = mirrorTagsEnabled();
            if (*adopt)
                adoptFileAttributes(m_folderPath + files[i].name, doc, db, tagIds);
            identities.push_back({doc.getId(), SeenFile{nameHash(doc.getName()), files[i].identity}});
            if (tagId == 0)
                addRow(doc, doc.getName(), files[i].size, files[i].modifiedMs);
        }
        // A tag's documents; only theirs are dropped when their file is gone.
        if (tagId != 0) {
            for (const DocumentDO& doc : DocumentDAOBase::findByTagSortByName(tagId, db)) {
                auto found = fileByName.find(view(doc.getName()));
                if (found == fileByName.end()) {
                    std::uint64_t size = 0;
                    wxLongLong modifiedMs;
                    if (arrivedAfterScan(m_folderPath, doc.getName(), size, modifiedMs))
                        addRow(doc, doc.getName(), size, modifiedMs);
                    else if (!away.count(doc.getName()) && doc.getId() > keptUpTo)
                        removeDocument(doc.getId(), db);
                    continue;
                }
                const ScannedFile& file = files[found->second];
                addRow(doc, doc.getName(), file.size, file.modifiedMs);
            }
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
        t.commit();
    } catch (const wxSQLite3Exception& e) {
        // Opening the database, or beginning or committing the transaction, failed.
        m_rows.clear();
        // A database that is locked, damaged or gone shows the folder as unavailable.
        m_lastError = noteFolderLoadFailure(e, databasePath, "FolderModel::load");
        m_folderUnavailable = !m_lastError.empty();
        return false;
    } catch (...) {
        m_rows.clear();
        throw;
    }
    rememberedIdentities()[databasePath].swap(identities);

    sortRows();
#ifdef __GLIBC__
    // A large folder's scratch memory (scan, name index, document list) is freed by now but
    // would stay resident in the heap's holes; hand it back.
    malloc_trim(0);
#endif
    return true;
}

void FolderModel::sort(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount)
        column = ColName;
    m_sortColumn = column;
    m_sortAscending = ascending;
    sortRows();
}

int FolderModel::clickColumn(int column)
{
    const int previous = m_sortColumn;
    sort(column, column == m_sortColumn ? !m_sortAscending : true);
    return previous;
}

void FolderModel::sortRows()
{
    // Sorting indexes and moving each row once is much cheaper than swapping rows of six
    // strings around during the sort.
    std::vector<size_t> order(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const int column = m_sortColumn;
    const bool ascending = m_sortAscending;
    std::sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
        const ListData& a = m_rows[ia];
        const ListData& b = m_rows[ib];
        int c = compareKeys(a, b, column);
        if (c == 0 && column != ColName)
            c = compareListText(a.name, b.name);
        if (c == 0)
            c = a.docId < b.docId ? -1 : a.docId > b.docId ? 1 : 0;
        return ascending ? c < 0 : c > 0;
    });
    // Move each row into place along the cycles of the permutation, in place.
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i)
            continue;
        ListData held = std::move(m_rows[i]);
        size_t j = i;
        for (;;) {
            const size_t k = order[j];
            order[j] = j;
            if (k == i) {
                m_rows[j] = std::move(held);
                break;
            }
            m_rows[j] = std::move(m_rows[k]);
            j = k;
        }
    }
}

int FolderModel::findRow(int docId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].docId == docId)
            return static_cast<int>(i);
    return -1;
}

bool FolderModel::refreshRows(const std::vector<int>& docIds)
{
    if (docIds.empty() || m_rows.empty())
        return false;
    std::unordered_map<int, size_t> rowById;
    for (size_t i = 0; i < m_rows.size(); ++i)
        rowById.emplace(m_rows[i].docId, i);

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
            ListData& data = m_rows[row->second];
            if (data.description != doc.getDescription() || data.tags != doc.getTags()) {
                data.description = doc.getDescription();
                data.tags = doc.getTags();
                changed = true;
            }
        } catch (const DBNotFound&) {
        }
    }
    return changed;
}

const wxString& FolderModel::cellText(const ListData& row, int column)
{
    switch (column) {
    case ColDescription:
        return row.description;
    case ColSize:
        return row.sizeText;
    case ColType:
        return row.typeText;
    case ColDate:
        return row.dateText;
    case ColTags:
        return row.tags;
    default:
        return row.name;
    }
}

std::array<wxString, FolderModel::ColumnCount> FolderModel::longestTexts() const
{
    std::array<const wxString*, ColumnCount> longest{};
    for (const ListData& row : m_rows) {
        for (int col = 0; col < ColumnCount; ++col) {
            const wxString& text = cellText(row, col);
            if (!longest[col] || text.length() > longest[col]->length())
                longest[col] = &text;
        }
    }
    std::array<wxString, ColumnCount> texts;
    for (int col = 0; col < ColumnCount; ++col)
        if (longest[col])
            texts[col] = *longest[col];
    return texts;
}

wxString fileExtension(const wxString& path)
{
    const wxString name = path.AfterLast('/');
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? name : name.Mid(dot + 1);
}

wxString formatListDate(const wxDateTime& dt)
{
    if (!dt.IsValid())
        return wxString();
    if (wxDateTime::GetCountry() != wxDateTime::USA)
        return dt.Format("%c");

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
        return "Not available";
    char text[64];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
        return wxString::FromAscii(text);
    }
    static const char* const units[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    std::uint64_t limit = 1024ull * 1024ull;
    while (unit < 3 && bytes >= limit) {
        value /= 1024.0;
        ++unit;
        limit *= 1024ull;
    }
    // The C library's number format, so the decimal mark is the locale's, as for any text
    // made with printf.
    std::snprintf(text, sizeof text, "%.*f %s", 1, value, units[unit]);
    return wxString(text);
}

wxString statusText(int fileCount)
{
    return wxString::Format(fileCount == 1 ? "%d file" : "%d files", fileCount);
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
