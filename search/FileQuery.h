#pragma once
// The search box's little language: words, "phrases", tag:NAME, untagged, type:EXT, size>10M,
// modified>2025-01-01, -term, NOT, OR, AND and parentheses (README, "Finding files"). A query
// is parsed once per keystroke and evaluated against a QueryTable, the folder's rows as
// columns, entirely in memory. Model code: no windows.
#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The facts a query looks at for each file of a folder, laid out in blocks rather than as
// separate strings, so that a word is looked for in one run through memory.
class QueryTable
{
public:
    void reserve(size_t rows);
    // One file. name and description are as a row holds them (ListData::nameBytes), folded
    // here; tags is the row's comma-joined tag names; modifiedMs is milliseconds since the
    // epoch; kind indexes the kinds given to setKind.
    void addRow(std::string_view name, std::string_view description, const wxString& tags, std::uint64_t size,
                std::int64_t modifiedMs, int kind);
    // A kind of file: its extension (without the dot) and its Type column text.
    void setKind(int kind, const wxString& extension, const wxString& typeText);
    size_t size() const { return m_sizes.size(); }

private:
    friend class FileQuery;
    std::string m_text;                // per row: name NUL description NUL
    std::vector<std::uint32_t> m_textEnds;
    std::string m_tags;                // per row: ",a,b," NUL (folded; "," alone: untagged)
    std::vector<std::uint32_t> m_tagEnds;
    std::vector<std::uint64_t> m_sizes;
    std::vector<std::int64_t> m_modified; // ms since the epoch
    std::vector<int> m_kinds;
    std::vector<std::string> m_kindExtension; // folded
    std::vector<std::string> m_kindType;      // folded
};

class FileQuery
{
public:
    struct Node;

    // Reads a query. An empty or blank text gives an empty query, which matches every file.
    // A text that cannot be read gives a query whose error() says where and why
    // ("column 9: expected ')'"); it matches nothing and should not be applied.
    static FileQuery parse(const wxString& text);

    FileQuery();
    ~FileQuery();
    FileQuery(FileQuery&&) noexcept;
    FileQuery& operator=(FileQuery&&) noexcept;

    bool empty() const { return !m_root && m_error.empty(); }
    bool valid() const { return m_error.empty(); }
    const wxString& error() const { return m_error; }
    // The text of a query made of words only (no field, quote, parenthesis or operator).
    bool plainWords() const { return m_plain; }
    // Whether the query looks at files' sizes or modification times (size>, modified:), and
    // at their types (type:); a reader that need not answer others can leave them out.
    bool needsSizesOrTimes() const { return m_sizesOrTimes; }
    bool needsTypes() const { return m_types; }

    // What to ask the desktop indexer, whose hits count as matches of the words: the words
    // and phrases that a file must contain (not those under NOT, "-" or OR), joined by
    // blanks; empty when the query has none. A file the indexer names for this text
    // contains every one of them.
    const wxString& indexerText() const { return m_indexerText; }

    // Per row of the table, whether it matches. indexerHits (one flag per row, or empty)
    // marks the files the indexer found for indexerText(). `now` sets what "today" is.
    std::vector<char> match(const QueryTable& table, const std::vector<char>& indexerHits = {},
                            const wxDateTime& now = wxDateTime::Now()) const;

private:
    struct Evaluator;
    std::unique_ptr<Node> m_root;
    wxString m_error;
    wxString m_indexerText;
    bool m_plain = false;
    bool m_sizesOrTimes = false;
    bool m_types = false;
};

// "10M", "1.5k", "200" (bytes), in units of 1024 as the Size column counts; false when the
// text is no size.
bool parseQuerySize(const wxString& text, std::uint64_t& bytes);
