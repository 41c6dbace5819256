/*
 * Turns wxSQLite3Exception failures from the data-access classes into the program's outcomes.
 * Troubles of the file as a whole go through noteFailure and are told once; other failures get the
 * "SQL Error" report; writes end in DBDupEntry, DBUnavailable or DBError. It also opens
 * convenience-form connections, hands out kept or single-use statements, and narrows numbers to 32
 * bits.
 */
#include "storage/DAOSupport.h"

#include "storage/AppServices.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBUnavailable.h"
#include "storage/StorageContext.h"

#include <cstdlib>
#include <sqlite3.h>

namespace DAOSupport {

void reportFailure(const wxSQLite3Exception& e, const char* operation, const wxString& path)
{
    // noteFailure has already told the user, once, about a file-level trouble, so the statement
    // report would only repeat it.
    if (noteFailure(e, path) != DatabaseTrouble::None)
        return;
    Services::report(e.GetMessage() + " on " + operation);
}

void reportFailure(const wxSQLite3Exception& e, const char* operation, wxSQLite3Database& db)
{
    reportFailure(e, operation, databasePathOf(db));
}

bool isDuplicateKey(const wxSQLite3Exception& e)
{
    return e.GetErrorCode() == SQLITE_CONSTRAINT &&
           (e.GetExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE ||
            e.GetExtendedErrorCode() == SQLITE_CONSTRAINT_PRIMARYKEY);
}

void failWrite(const wxSQLite3Exception& e, const char* operation, bool isInsert, const wxString& path)
{
    // Checked before noteFailure so that inserting an existing key ends quietly in DBDupEntry; the
    // same violation on an update falls through to the report and DBError.
    if (isInsert && isDuplicateKey(e))
        throw DBDupEntry(e.GetMessage());
    const wxString file = path;
    const DatabaseTrouble trouble = noteFailure(e, file);
    if (trouble != DatabaseTrouble::None)
        throw DBUnavailable(describeTrouble(trouble, file), isTransient(trouble));
    Services::report(e.GetMessage() + " on " + operation);
    throw DBError(e.GetMessage());
}

StatementCache::Lease statement(wxSQLite3Database& db, const wxString& sql)
{
    StatementCache* cache = Connection::statementsOf(db);
    if (cache)
        return cache->take(db, sql);
    // No connection of ours keeps db's statements: this one is prepared and finalised here.
    return StatementCache::single(db, sql);
}

void throwNotFound()
{
    throw DBNotFound("Data not found.");
}

int toInt(const wxString& text)
{
    const long long v = std::strtoll(text.utf8_str().data(), nullptr, 10);
    // Goes through unsigned so that the low 32 bits are kept: "4294967297" parses to 4294967297
    // and becomes 1.
    return static_cast<int>(static_cast<unsigned int>(v));
}

int lowBits(wxLongLong rowId)
{
    return static_cast<int>(static_cast<unsigned int>(rowId.GetValue()));
}

std::unique_ptr<Connection> openForLookup(const wxString& path, const char* operation)
{
    // Told once already; every pane asking again would only repeat it.
    if (!StorageContext::databaseProblem(path).empty())
        return nullptr;
    try {
        return std::make_unique<Connection>(path, Connection::MustExist);
    } catch (const wxSQLite3Exception& e) {
        reportFailure(e, operation, path);
        return nullptr;
    }
}

std::unique_ptr<Connection> openForWrite(const wxString& path, const char* operation)
{
    const wxString problem = StorageContext::databaseProblem(path);
    if (!problem.empty())
        throw DBUnavailable(problem, StorageContext::databaseProblemIsTransient(path));
    try {
        return std::make_unique<Connection>(path, Connection::MustExist);
    } catch (const wxSQLite3Exception& e) {
        // failWrite never returns, so this function never ends without either a connection or an
        // exception.
        failWrite(e, operation, false, path);
    }
}

} // namespace DAOSupport
