#pragma once
#include "storage/AccountDO.h"

#include <vector>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// The `account` table of app.dat: one row per managed folder. Forms without a connection open
// the file at databasePath (app.dat) for the call. Where texts come from the program itself,
// never from the user. Lookups report failures ("SQL Error") and return what they have;
// writes report and throw DBError; a missing row throws DBNotFound.
class AccountDAOBase
{
public:
    static std::vector<AccountDO> findMany(const wxString& where, wxSQLite3Database& db);
    // More than one row, or a failure, gives a default record.
    static AccountDO findOne(const wxString& where, wxSQLite3Database& db);

    // Ordered by name regardless of ASCII case.
    static std::vector<AccountDO> findAll(const wxString& databasePath);
    static std::vector<AccountDO> findAll(wxSQLite3Database& db);
    // Exact, case-sensitive name.
    static AccountDO findByName(const wxString& name, const wxString& databasePath);
    static AccountDO findByName(const wxString& name, wxSQLite3Database& db);
    static AccountDO findByPrimaryKey(int id, const wxString& databasePath);
    static AccountDO findByPrimaryKey(int id, wxSQLite3Database& db);

    // Stores a new row and sets account's id to it.
    static bool insert(AccountDO& account, const wxString& databasePath);
    static bool insert(AccountDO& account, wxSQLite3Database& db);
    static bool update(const AccountDO& account, const wxString& databasePath);
    static bool update(const AccountDO& account, wxSQLite3Database& db);
};
