#include "storage/StatementCache.h"

#include <utility>

StatementCache::Lease::Lease(StatementCache* cache, Entry entry, wxSQLite3Statement statement)
    : m_cache(cache), m_entry(entry), m_generation(cache ? cache->m_generation : 0), m_statement(std::move(statement))
{
}

StatementCache::Lease::Lease(Lease&& other) noexcept
    : m_cache(other.m_cache), m_entry(other.m_entry), m_generation(other.m_generation),
      m_statement(other.m_statement), m_keep(other.m_keep)
{
    other.m_cache = nullptr;
    other.m_keep = false;
    // The statement is shared by reference count: the moved-from lease must not finalise it.
    other.m_statement = wxSQLite3Statement();
}

StatementCache::Lease::~Lease()
{
    if (m_cache) {
        m_cache->giveBack(*this);
        return;
    }
    try {
        // A statement of its own: finalised here rather than whenever its last copy goes.
        if (m_statement.IsOk())
            m_statement.Finalize();
    } catch (const wxSQLite3Exception&) {
    }
}

StatementCache::~StatementCache()
{
    clear();
}

StatementCache::Lease StatementCache::take(wxSQLite3Database& db, const wxString& sql)
{
    const auto found = m_kept.find(sql);
    if (found != m_kept.end()) {
        if (!found->second.leased) {
            found->second.leased = true;
            found->second.lastUse = ++m_uses;
            ++m_reused;
            return Lease(this, found, found->second.statement);
        }
        // In use further up the stack: this use gets a statement of its own.
        return single(db, sql);
    }
    wxSQLite3Statement statement = db.PrepareStatement(sql);
    if (m_kept.size() >= kMaxKept && !evictOne())
        return Lease(nullptr, Entry(), statement);
    const auto added = m_kept.emplace(sql, Kept{statement, true, ++m_uses}).first;
    return Lease(this, added, statement);
}

StatementCache::Lease StatementCache::single(wxSQLite3Database& db, const wxString& sql)
{
    return Lease(nullptr, Entry(), db.PrepareStatement(sql));
}

void StatementCache::giveBack(Lease& lease)
{
    wxSQLite3Statement& st = lease.m_statement;
    const bool current = lease.m_generation == m_generation;
    bool keep = lease.m_keep && current;
    try {
        // Done with: no lock held, no row half read, until the next use binds it anew.
        st.Reset();
    } catch (const wxSQLite3Exception&) {
        // sqlite3_reset repeats the error of the last step; the statement itself is usable,
        // but one that failed is not worth keeping.
        keep = false;
    }
    if (!current) {
        try {
            st.Finalize();
        } catch (const wxSQLite3Exception&) {
        }
        return;
    }
    if (keep) {
        lease.m_entry->second.leased = false;
        return;
    }
    try {
        lease.m_entry->second.statement.Finalize();
    } catch (const wxSQLite3Exception&) {
    }
    m_kept.erase(lease.m_entry);
}

bool StatementCache::evictOne()
{
    auto oldest = m_kept.end();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (!it->second.leased && (oldest == m_kept.end() || it->second.lastUse < oldest->second.lastUse))
            oldest = it;
    if (oldest == m_kept.end())
        return false;
    try {
        oldest->second.statement.Finalize();
    } catch (const wxSQLite3Exception&) {
    }
    m_kept.erase(oldest);
    return true;
}

void StatementCache::clear()
{
    for (auto& [sql, kept] : m_kept) {
        (void)sql;
        if (kept.leased)
            continue; // finalised when its lease ends
        try {
            kept.statement.Finalize();
        } catch (const wxSQLite3Exception&) {
        }
    }
    m_kept.clear();
    ++m_generation;
}
