#pragma once
#include "filelist/CellTexts.h"
#include "filelist/FolderScan.h"
#include "filelist/ListData.h"
#include "platform/DirectoryMonitor.h"
#include "search/FileQuery.h"
#include "search/Search.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <unordered_map>
#include <vector>

class DocumentDO;
class wxSQLite3Database;

// What one batch of changes in the folder did, for the views that show it.
struct FolderChanges
{
    std::vector<int> added;   // documents that got a row
    std::vector<int> removed; // documents whose row went
    std::vector<int> changed; // rows whose name, size, date, description or tags changed
    // The folder was read again in full: any row may have changed.
    bool reloaded = false;
    // Tags were taken from files' attributes: the folder may have tags it had not before.
    bool tagsAdopted = false;
    // A row's tag links changed (another program tagged a file, say): the tags' counts, and
    // perhaps the folder's tags, changed with them.
    bool tagsChanged = false;
    // The folder directory went away (deleted, renamed, unmounted) or came back.
    bool becameUnavailable = false;
    bool becameAvailable = false;

    bool any() const
    {
        return !added.empty() || !removed.empty() || !changed.empty() || reloaded || tagsAdopted || tagsChanged
               || becameUnavailable || becameAvailable;
    }
};

// The contents of the current folder as list rows, kept current while the folder is shown.
// load() brings the folder's database in line with the directory (every file gets a
// document row, the rows of files that are gone are deleted with their tag links, except
// rows that wait for their files: FolderChecks.h) and holds every file's row in memory.
// Nothing is forgotten that may still be there: a folder directory that is away is
// reported, not reconciled; a link whose target is away keeps its document; a file renamed
// since the last load of this process (same file system, same inode, size and time) keeps
// its document; a new file takes back the tags and description it carries in its
// attributes (AttributeMirror). The rows of such a link are not listed until its target is
// back. It reads the folder's top level only, never follows a link into a directory, and
// does all its database work on one connection in one transaction
// (the folder's database, given with its path).
//
// After a load, the tag filter, the search and the sort work on the rows in memory and never
// touch disk or database. With watch(), a DirectoryMonitor applies what other programs (and
// this one) change in the folder as it happens, by the same rules as a load; a change it
// cannot follow makes it load again.
// No windows: the list window shows rows() and asks for icons through setIconIndexer.
class FolderModel
{
public:
    enum Column { ColName = 0, ColDescription, ColSize, ColType, ColDate, ColTags };
    static constexpr int ColumnCount = kColumnCount;

    // Gives the small-image index for a kind of file. Called once per distinct extension (see
    // fileExtension) with the full path of one file of that kind; the answer is kept.
    using IconIndexer = std::function<int(const wxString& path)>;
    // Gives the Type column's text for an extension (see FileTypes::typeTextForExtension,
    // the default). Called once per distinct extension; the answer is kept.
    using TypeDescriber = std::function<wxString(const wxString& extension)>;

    // The shown rows, in order: a view over the rows held, valid until the model changes.
    class Rows
    {
    public:
        class const_iterator
        {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = ListData;
            using difference_type = std::ptrdiff_t;
            using pointer = const ListData*;
            using reference = const ListData&;
            const_iterator(const Rows* rows, size_t i) : m_rows(rows), m_i(i) {}
            reference operator*() const { return (*m_rows)[m_i]; }
            pointer operator->() const { return &(*m_rows)[m_i]; }
            const_iterator& operator++()
            {
                ++m_i;
                return *this;
            }
            bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
            bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

        private:
            const Rows* m_rows;
            size_t m_i;
        };
        Rows(const std::vector<ListData>& all, const std::vector<std::uint32_t>& shown) : m_all(all), m_shown(shown) {}
        size_t size() const { return m_shown.size(); }
        bool empty() const { return m_shown.empty(); }
        const ListData& operator[](size_t i) const { return m_all[m_shown[i]]; }
        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, size()); }

    private:
        const std::vector<ListData>& m_all;
        const std::vector<std::uint32_t>& m_shown;
    };

    FolderModel();
    ~FolderModel();
    FolderModel(const FolderModel&) = delete;
    FolderModel& operator=(const FolderModel&) = delete;

    // The folder whose files are listed, and its database; a "/" is added to the path when
    // missing. Rows are not reloaded.
    void setFolderPath(const wxString& path, const wxString& databasePath);
    const wxString& folderPath() const { return m_folderPath; }
    const wxString& databasePath() const { return m_databasePath; }

    void setIconIndexer(IconIndexer indexer);
    void setTypeDescriber(TypeDescriber describer);

    // Narrows the rows to a search query (FileQuery); an empty text ends the search. A word
    // matches a row whose name or description contains it, case ignored and every character
    // taken as itself, or whose file is one of the indexer's hits for the query's
    // indexerText() (the desktop indexer's files, by full path), when there are any.
    // A query that cannot be read changes nothing: searchError() then says why, and the
    // search before it stays. Kept across loads until replaced.
    void setSearch(const wxString& text, SearchResult indexerHits = std::nullopt);
    bool searchActive() const { return !m_query.empty(); }
    // The text of the search in force (not that of a query that could not be read).
    const wxString& searchText() const { return m_searchText; }
    const FileQuery& searchQuery() const { return m_query; }
    // Why the last text given to setSearch could not be read ("column 9: expected ')'"), or
    // empty.
    const wxString& searchError() const { return m_searchError; }

    // Shows the files of a tag (0 = every file) from the rows in memory; ends a tag filter.
    void setTag(int tagId);
    // Shows the files that carry every tag of `include` and none of `exclude` (both empty:
    // every file), from the rows in memory. Kept across loads until setTag or another filter.
    void setTagFilter(const std::vector<int>& include, const std::vector<int>& exclude);
    // How many files of the folder carry the tag, shown or not.
    int tagFileCount(int tagId) const;

    // Reads the folder and its database again and shows the tag (0 = every file).
    // False, with no rows and the database untouched, when the folder cannot be read (its
    // files must not be taken for deleted) or the database cannot be opened; lastError()
    // then says why (empty when storage already reported it). A failed database write throws
    // DBError after storage reported it, and nothing of the load is kept.
    bool load(int tagId);
    // Starts reading the folder directory (setFolderPath's) in the background for the next
    // load of it, which then waits only for what is left of the read: for a window that is
    // built meanwhile. Changes seen in the folder from now on are applied after that load.
    void prepareLoad();
    // Lists the folder as load(0) would, for a reader that changes nothing: no database
    // writes (files without a document are listed with the tags and comment their attributes
    // carry, as a load would adopt them;
    // documents whose files are gone are simply not listed), no look at files' attributes,
    // and, without `sizesAndTimes`, no look at plain files beyond the directory (their sizes
    // and times read as 0). Not watched. False as load() is.
    bool loadForReading(bool sizesAndTimes);
    const wxString& lastError() const { return m_lastError; }
    // Whether the last load failed because the folder directory could not be listed
    // (lastError() names it).
    bool folderUnavailable() const { return m_folderUnavailable; }
    // How many times the folder was read from disk in full (each load).
    int loadCount() const { return m_loadCount; }

    // From now on every load also watches its folder, and changes made there are applied as
    // they come; changed() follows each batch that changed the rows, saying what changed. A
    // folder directory that goes away (deleted, renamed, unmounted) makes the folder
    // unavailable, its rows kept in the database, until it is back. Runs on the GLib main
    // loop; the listener may load or switch the folder.
    void watch(std::function<void(const FolderChanges&)> changed);
    void watch(std::function<void()> changed);
    void stopWatching();
    bool watching() const;
    // Hands over the changes the monitor holds back (tests, and commands that want their
    // own changes seen at once).
    void flushChanges();

    // Applies changes seen in the folder: renames are followed in order, then the files they
    // name are looked at as they are now and their rows and documents follow the rules of a
    // load; a Rescan loads again. True when the rows changed (what changed goes to `done`).
    // A busy database leaves the changes for the next call.
    bool applyChanges(const std::vector<DirectoryChange>& changes, FolderChanges* done = nullptr);
    // The same for files this program has just added, renamed (give both names) or removed.
    bool syncNames(const std::vector<wxString>& names);

    // Sorts the rows by a column and direction. Ties go by name, then by document id, so the
    // order is always the same and descending is the exact reverse of ascending.
    void sort(int column, bool ascending);
    // A click on a column header: the same column flips the direction, another column sorts
    // ascending by it. Returns the column sorted by before the click.
    int clickColumn(int column);

    Rows rows() const { return Rows(m_all, m_shown); }
    int fileCount() const { return static_cast<int>(m_shown.size()); }
    int currentTag() const { return m_currentTag; }
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    // The index of the shown row of a document, or -1.
    int findRow(int docId) const;

    // Re-reads description, tags and tag links of these documents into their rows and the
    // tag index, keeping the shown rows as they are (setTag or setSearch filter again).
    // True when a row changed; ids without a row or without a document are skipped.
    bool refreshRows(const std::vector<int>& docIds);
    // The same for every row (a tag was renamed or deleted).
    bool refreshAllRows();

    // A row's text in a column.
    wxString cellText(const ListData& row, int column) const;
    // Per column, about the longest of its cell texts over every row of the folder, shown
    // or not (empty without rows), by character count, so that a window sizing its columns
    // measures a handful of strings instead of every row. Taken over all rows so that
    // columns keep their widths while a search or tag narrows the list, and so that a
    // keystroke does not walk the rows twice; made again only after the rows change.
    const std::array<wxString, ColumnCount>& longestTexts() const;

private:
    struct Kind
    {
        wxString typeText;
        int imageIndex = -1;
        bool hasImage = false;
    };
    int kindOf(const wxString& fileName);
    void addRow(const DocumentDO& doc, std::uint64_t size, wxLongLong modifiedMs);
    // After a failed load: no rows, no texts, no tag links.
    void forgetRows();
    bool loadRows(int tagId); // load() without giving back the memory it used
    // A row from texts as rows hold them (loadForReading).
    void addHeldRow(int docId, std::string_view name, std::string_view description, const wxString& tags,
                    std::uint64_t size, std::int64_t modifiedMs);
    int kindOfHeld(std::string_view name);
    std::unordered_map<std::string, int> m_kindOfHeldExtension; // kindOfHeld's; cleared with m_kinds
    // Why the folder cannot be read now, or empty (m_lastError, m_folderUnavailable set).
    bool folderReadable();
    void sortRows();
    // After a batch: drops the rows marked gone (document id < 0) and puts the ones marked in
    // `moved` (by index) where the sort wants them, leaving the others in order.
    void placeRows(const std::vector<char>& moved);
    void filterRows();
    void indexTags(wxSQLite3Database& db);
    void relinkTags(int docId, wxSQLite3Database& db);
    // The tags the document was linked to, in order; it is linked to none afterwards.
    std::vector<int> unlinkTags(int docId);
    int compareRows(const ListData& a, const ListData& b) const;
    // Asked once per sort (LocaleFormats::collationIsCodePoints), for compareRows.
    bool m_codePointOrder = true;
    void restartMonitor();

    wxString m_folderPath;
    wxString m_databasePath;
    IconIndexer m_iconIndexer;
    TypeDescriber m_typeDescriber;
    struct KeyHash
    {
        size_t operator()(const wxString& s) const; // without the copy std::hash<wxString> makes
    };
    std::unordered_map<wxString, int, KeyHash> m_kindOfExtension;
    std::vector<Kind> m_kinds;
    // Every file's row, in sort order; the shown ones by index.
    std::vector<ListData> m_all;
    RowTexts m_texts; // the rows' names and descriptions
    // Lets go of texts that changed rows no longer use, once they weigh more than those in use.
    void compactTexts();
    std::vector<std::uint32_t> m_shown;
    // Rows were changed in place since the last sort, so their order may be off.
    bool m_unsorted = false;
    class LoadRows;
    class BatchRows;
    mutable std::optional<std::array<wxString, ColumnCount>> m_longest; // reset when rows change
    // What a query looks at, every row's facts in row order in a few blocks of memory, so
    // that a keystroke does not visit tens of thousands of separately allocated strings.
    // Made on the first search after the rows change or move.
    mutable std::optional<QueryTable> m_queryTable;
    // Where each document's row is in m_all.
    std::unordered_map<int, size_t> rowIndexById() const;
    // Takes the document's description and tags into its row; true when they differed.
    bool takeDetails(ListData& row, const DocumentDO& doc);
    // What a change of the rows' content makes stale.
    void rowsChanged();
    // Per row, whether it matches the query.
    std::vector<char> rowsMatchingSearch() const;
    std::unordered_map<int, std::unordered_set<int>> m_docsOfTag;
    int m_currentTag = 0;
    std::vector<int> m_filterInclude; // setTagFilter
    std::vector<int> m_filterExclude;
    wxString m_searchText;
    FileQuery m_query;
    wxString m_searchError;
    std::optional<std::unordered_set<std::string>> m_indexerHits; // names in the folder, as rows hold them
    int m_sortColumn = ColName;
    bool m_sortAscending = true;
    wxString m_lastError;
    bool m_folderUnavailable = false;
    int m_loadCount = 0;
    std::function<void(const FolderChanges&)> m_changed;
    bool m_watch = false;
    // Never destroyed directly: a replaced or dropped one is retired, because the model may
    // be replacing it from inside the monitor's own call.
    std::unique_ptr<DirectoryMonitor> m_monitor;
    void onMonitorChanges(std::vector<DirectoryChange>&& changes);
    // Per folder directory, the device it was on at its last load: the same directory found
    // empty on its parent's device is a drive that is not mounted, not an emptied folder.
    std::unordered_map<wxString, std::uint64_t, KeyHash> m_deviceOfFolder;
    // Per document, the change time of its file when a load last brought row and attributes
    // together (for the database m_attributesSeenFor).
    ChangeTimes m_attributesSeen;
    wxString m_attributesSeenFor;
    std::vector<DirectoryChange> m_heldChanges; // waiting for a busy database
    // prepareLoad: the read, the folder and monitor it is for, and when it began; the changes
    // seen meanwhile, for after the load.
    std::future<FolderScanResult> m_preparedScan;
    wxString m_preparedFor;
    const DirectoryMonitor* m_preparedMonitor = nullptr;
    std::int64_t m_preparedAtNs = 0;
    std::vector<DirectoryChange> m_changesAfterLoad;
};

// The text after the last "." of the path's last component; empty when it has no "." or
// its only "." begins it (".bashrc").
wxString fileExtension(const wxString& path);

// The status line: "0 files", "1 file", "37 files".
wxString statusText(int fileCount);

// Text order of the list: byte by byte after folding ASCII upper case to lower case (what
// C's tolower does), a prefix sorts first. Returns <0, 0 or >0.
int compareListText(const wxString& a, const wxString& b);
