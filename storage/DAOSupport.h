#pragma once
// Shared plumbing of the data-access classes: how a statement runs, how its failure is
// reported and which exception leaves. Not part of the public storage API.
#include "storage/Connection.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DBNotFound.h"
#include "storage/StatementCache.h"

#include <memory>
#include <vector>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

namespace DAOSupport {

// Shows the "SQL Error" report: the wrapper's message, " on ", the operation's name. A failure
// of the database file as a whole (locked, full disk, read-only, damaged, gone) is told instead
// in words that name the file, once (see noteFailure); `path` is the file.
void reportFailure(const wxSQLite3Exception& e, const char* operation, const wxString& path);
void reportFailure(const wxSQLite3Exception& e, const char* operation, wxSQLite3Database& db);

// True for a violated primary key or UNIQUE index. Judged by SQLite's result codes: the
// message text says "UNIQUE constraint failed", never the lower-case word.
bool isDuplicateKey(const wxSQLite3Exception& e);

// A write failed: DBDupEntry for a duplicate key on an insert (nothing reported); DBUnavailable
// when the database file cannot be used (told once, naming the file); otherwise report and
// DBError. `path` as for reportFailure.
[[noreturn]] void failWrite(const wxSQLite3Exception& e, const char* operation, bool isInsert,
                            const wxString& path);

[[noreturn]] void throwNotFound();

// Text to int as strtol does in base 10 (leading blanks and sign, stops at the first
// non-digit, no digits gives 0), kept to the low 32 bits.
int toInt(const wxString& text);

// A row id kept in 32 bits, as the program stores ids.
int lowBits(wxLongLong rowId);

// Opens a convenience form's file, which must exist (one deleted meanwhile is not made anew).
// A file that cannot be opened fails the operation as a failed statement would: a lookup
// reports and gets nullptr, a write reports and throws DBError. A file already known to be
// unusable is not tried again: a lookup quietly gets nullptr, a write throws DBUnavailable.
std::unique_ptr<Connection> openForLookup(const wxString& path, const char* operation);
std::unique_ptr<Connection> openForWrite(const wxString& path, const char* operation);

inline void noParams(wxSQLite3Statement&) {}

// A statement for sql: the connection's kept one where it keeps statements (Connection), else
// prepared for this one use. Reset when the lease ends.
StatementCache::Lease statement(wxSQLite3Database& db, const wxString& sql);

template <class Bind>
void write(wxSQLite3Database& db, const wxString& sql, Bind bind, const char* operation, bool isInsert)
{
    try {
        StatementCache::Lease st = statement(db, sql);
        bind(*st);
        st->ExecuteUpdate();
    } catch (const wxSQLite3Exception& e) {
        failWrite(e, operation, isInsert, databasePathOf(db));
    }
}

// All rows of a query; on failure the rows read so far, after the report.
template <class Row, class Bind, class Read>
std::vector<Row> many(wxSQLite3Database& db, const wxString& sql, Bind bind, Read read, const char* operation)
{
    std::vector<Row> rows;
    try {
        StatementCache::Lease st = statement(db, sql);
        bind(*st);
        wxSQLite3ResultSet rs = st->ExecuteQuery();
        while (rs.NextRow())
            rows.push_back(read(rs));
    } catch (const wxSQLite3Exception& e) {
        reportFailure(e, operation, db);
    }
    return rows;
}

// The one row of a query. No row throws DBNotFound; more than one row, or a failure (after
// the report), gives the fallback record.
template <class Row, class Bind, class Read>
Row one(wxSQLite3Database& db, const wxString& sql, Bind bind, Read read, const Row& fallback,
        const char* operation)
{
    try {
        StatementCache::Lease st = statement(db, sql);
        bind(*st);
        wxSQLite3ResultSet rs = st->ExecuteQuery();
        if (!rs.NextRow())
            throwNotFound();
        Row row = read(rs);
        if (rs.NextRow())
            return fallback;
        return row;
    } catch (const wxSQLite3Exception& e) {
        reportFailure(e, operation, db);
        return fallback;
    }
}

} // namespace DAOSupport
