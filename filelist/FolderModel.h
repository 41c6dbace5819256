#pragma once
#include "filelist/ListData.h"
#include "search/Search.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class DocumentDO;

// The contents of the current folder as list rows. load() brings the folder's database in
// line with the directory (every file gets a document row, the rows of files that are gone
// are deleted with their tag links, except rows that wait for their files: FolderChecks.h),
// keeps the files of one tag and of the active search, makes each row's column texts and
// sorts them. Nothing is forgotten that may still be there: a folder directory that is away
// is reported, not reconciled; a link whose target is away keeps its document; a file renamed
// since the last load of this process (same file system, same inode, size and time) keeps its
// document; a new file takes back the tags and description it carries in its attributes
// (AttributeMirror). The rows of such a link are not listed until its target is back. It
// reads the folder's top level only, never follows a link into a directory, and does all its
// database work on one connection in one transaction (StorageContext::folderDatabasePath()). Sorting never touches disk or database.
// No windows: the list window shows rows() and asks for icons through setIconIndexer.
class FolderModel
{
public:
    enum Column { ColName = 0, ColDescription, ColSize, ColType, ColDate, ColTags };
    static constexpr int ColumnCount = 6;

    // Gives the small-image index for a kind of file. Called once per distinct extension (see
    // fileExtension) with the full path of one file of that kind; the answer is kept.
    using IconIndexer = std::function<int(const wxString& path)>;
    // Gives the Type column's text for an extension (see FileTypes::typeTextForExtension,
    // the default). Called once per distinct extension; the answer is kept.
    using TypeDescriber = std::function<wxString(const wxString& extension)>;

    FolderModel();

    // The folder whose files are listed; a "/" is added when missing. Rows are not reloaded.
    void setFolderPath(const wxString& path);
    const wxString& folderPath() const { return m_folderPath; }

    void setIconIndexer(IconIndexer indexer);
    void setTypeDescriber(TypeDescriber describer);

    // The names (Search::nameKey form) of the last search's files; no value when no search is
    // active. Kept across loads until replaced. Rows are not reloaded.
    void setSearchResults(SearchResult names);
    bool searchActive() const { return m_searchResults.has_value(); }

    // Rebuilds the rows from disk and database for the tag (0 = every file) and sorts them.
    // False, with no rows and the database untouched, when the folder cannot be read (its
    // files must not be taken for deleted) or the database cannot be opened; lastError()
    // then says why (empty when storage already reported it). A failed database write throws
    // DBError after storage reported it, and nothing of the load is kept.
    bool load(int tagId);
    const wxString& lastError() const { return m_lastError; }
    // Whether the last load failed because the folder directory could not be listed
    // (lastError() names it).
    bool folderUnavailable() const { return m_folderUnavailable; }

    // Sorts the rows by a column and direction. Ties go by name, then by document id, so the
    // order is always the same and descending is the exact reverse of ascending.
    void sort(int column, bool ascending);
    // A click on a column header: the same column flips the direction, another column sorts
    // ascending by it. Returns the column sorted by before the click.
    int clickColumn(int column);

    const std::vector<ListData>& rows() const { return m_rows; }
    int fileCount() const { return static_cast<int>(m_rows.size()); }
    int currentTag() const { return m_currentTag; }
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    // The index of the row of a document, or -1.
    int findRow(int docId) const;

    // Re-reads description and tags of these documents into their rows, keeping the order
    // (sort() again to re-sort by the new texts). True when a row changed; ids without a row
    // or without a document are skipped.
    bool refreshRows(const std::vector<int>& docIds);

    // A row's text in a column.
    static const wxString& cellText(const ListData& row, int column);
    // Per column, the longest of its cell texts by character count (empty without rows), so
    // that a window sizing its columns measures a handful of strings instead of every row.
    std::array<wxString, ColumnCount> longestTexts() const;

private:
    struct Kind
    {
        wxString typeText;
        int imageIndex = -1;
        bool hasImage = false;
    };
    Kind& kindOf(const wxString& extension, const wxString& fileName);
    void addRow(const DocumentDO& doc, const wxString& name, std::uint64_t size, wxLongLong modifiedMs);
    void sortRows();

    wxString m_folderPath;
    IconIndexer m_iconIndexer;
    TypeDescriber m_typeDescriber;
    struct KeyHash
    {
        size_t operator()(const wxString& s) const; // without the copy std::hash<wxString> makes
    };
    std::unordered_map<wxString, Kind, KeyHash> m_kinds;
    SearchResult m_searchResults;
    std::vector<ListData> m_rows;
    int m_currentTag = 0;
    int m_sortColumn = ColName;
    bool m_sortAscending = true;
    wxString m_lastError;
    bool m_folderUnavailable = false;
    wxString m_extension; // scratch of addRow
};

// The text after the last "." of the path's last component; the whole component when it
// has no ".".
wxString fileExtension(const wxString& path);

// The Date Modified text, in local time. Where wxWidgets takes the country for the USA (as it
// does whenever the time zone does not say otherwise) "3/7/2007 9:05 PM": no leading zeros but
// the minutes', hour 0 as 12, the C library's AM/PM texts. Elsewhere the C library's "%c".
wxString formatListDate(const wxDateTime& dt);

// The Size column text: "Not available" for 0, "512 B" below 1024, then "1.5 kB", "MB", "GB",
// "TB" with one decimal, in units of 1024.
wxString formatListSize(std::uint64_t bytes);

// The status line: "0 files", "1 file", "37 files".
wxString statusText(int fileCount);

// Text order of the list: byte by byte after folding ASCII upper case to lower case (what
// C's tolower does), a prefix sorts first. Returns <0, 0 or >0.
int compareListText(const wxString& a, const wxString& b);
