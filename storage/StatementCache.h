#pragma once
// The prepared statements of one open connection, kept by their SQL text, so that a statement
// run once per file of a big import or load is parsed once per connection rather than once
// per run. A Connection has one; the data-access helpers take their statements from it.
//
// A statement handed out is reset when its lease ends, so a kept statement never holds a read
// lock or a half-read result between two uses. A statement still leased (one query running
// inside another of the same text) is not shared: the inner use gets a statement of its own.
// One connection is used by one thread at a time, and so is its cache.
#include <wx/string.h>
#include <wx/wxsqlite3.h>

#include <cstddef>
#include <map>

class StatementCache
{
    struct Kept
    {
        wxSQLite3Statement statement;
        bool leased = false;
        unsigned long lastUse = 0;
    };
    using Entry = std::map<wxString, Kept>::iterator;

public:
    // Statements kept at most; when full, the one unused longest makes room, so texts with
    // values written into them do not crowd out the statements that run over and over.
    static constexpr std::size_t kMaxKept = 48;

    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The use of one statement; reset (and given back) when it ends.
    class Lease
    {
    public:
        ~Lease();
        Lease(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;

        wxSQLite3Statement& operator*() { return m_statement; }
        wxSQLite3Statement* operator->() { return &m_statement; }
        // After a failed run: the statement is not kept for another use.
        void forget() { m_keep = false; }

    private:
        friend class StatementCache;
        Lease(StatementCache* cache, Entry entry, wxSQLite3Statement statement);

        StatementCache* m_cache; // null for a statement of its own
        Entry m_entry;
        unsigned m_generation = 0;
        wxSQLite3Statement m_statement;
        bool m_keep = true;
    };

    // A statement for sql on db, ready to be bound: a kept one when it is free, else newly
    // prepared (and kept). Throws wxSQLite3Exception as preparing does.
    Lease take(wxSQLite3Database& db, const wxString& sql);

    // A statement for this one use, finalised when its lease ends.
    static Lease single(wxSQLite3Database& db, const wxString& sql);

    // Finalises every kept statement (before the connection closes). A lease still out keeps
    // its statement until it ends; it is not kept then.
    void clear();

    std::size_t size() const { return m_kept.size(); }
    // How many takes found their statement prepared already (for tests).
    std::size_t reused() const { return m_reused; }

private:
    void giveBack(Lease& lease);
    // Finalises the kept statement unused longest; false when every one is leased.
    bool evictOne();

    std::map<wxString, Kept> m_kept;
    unsigned long m_uses = 0;
    std::size_t m_reused = 0;
    // Bumped by clear(): a lease from before it finds its entry gone.
    unsigned m_generation = 0;
};
