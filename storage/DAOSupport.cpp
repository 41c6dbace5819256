#include "storage/DAOSupport.h"

#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/StorageContext.h"

#include <cstdlib>
#include <sqlite3.h>

namespace DAOSupport {

void reportFailure(const wxSQLite3Exception& e, const char* operation)
{
    StorageContext::report(e.GetMessage() + " on " + operation);
}

bool isDuplicateKey(const wxSQLite3Exception& e)
{
    return e.GetErrorCode() == SQLITE_CONSTRAINT &&
           (e.GetExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE ||
            e.GetExtendedErrorCode() == SQLITE_CONSTRAINT_PRIMARYKEY);
}

void failWrite(const wxSQLite3Exception& e, const char* operation, bool isInsert)
{
    if (isInsert && isDuplicateKey(e))
        throw DBDupEntry(e.GetMessage());
    reportFailure(e, operation);
    throw DBError(e.GetMessage());
}

void throwNotFound()
{
    throw DBNotFound("Data not found.");
}

int toInt(const wxString& text)
{
    const long long v = std::strtoll(text.utf8_str().data(), nullptr, 10);
    return static_cast<int>(static_cast<unsigned int>(v));
}

int lowBits(wxLongLong rowId)
{
    return static_cast<int>(static_cast<unsigned int>(rowId.GetValue()));
}

std::unique_ptr<Connection> openForLookup(const wxString& path, const char* operation)
{
    try {
        return std::make_unique<Connection>(path);
    } catch (const wxSQLite3Exception& e) {
        reportFailure(e, operation);
        return nullptr;
    }
}

std::unique_ptr<Connection> openForWrite(const wxString& path, const char* operation)
{
    try {
        return std::make_unique<Connection>(path);
    } catch (const wxSQLite3Exception& e) {
        failWrite(e, operation, false);
    }
}

} // namespace DAOSupport
