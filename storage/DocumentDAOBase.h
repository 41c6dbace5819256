#pragma once
#include "storage/DocumentDO.h"

#include <vector>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// The `document` table of a folder database: one row per file of the folder. Forms without
// a connection open the file at databasePath for the call.
// Where texts come from the program itself, never from the user. Lookups report failures
// ("SQL Error") and return what they have; writes report and throw DBError; single-row
// lookups without a row throw DBNotFound. remove never touches the document's links.
class DocumentDAOBase
{
public:
    static std::vector<DocumentDO> findMany(const wxString& where, const wxString& databasePath);
    static std::vector<DocumentDO> findMany(const wxString& where, wxSQLite3Database& db);
    // More than one row, or a failure, gives a default record.
    static DocumentDO findOne(const wxString& where, wxSQLite3Database& db);

    static DocumentDO findByPrimaryKey(int id, const wxString& databasePath);
    static DocumentDO findByPrimaryKey(int id, wxSQLite3Database& db);
    // Exact, case-sensitive file name.
    static DocumentDO findByName(const wxString& name, const wxString& databasePath);
    static DocumentDO findByName(const wxString& name, wxSQLite3Database& db);
    // Every row of that exact name (normally none or one; more where an old fault doubled
    // one), in no particular order; none is no error.
    static std::vector<DocumentDO> findAllByName(const wxString& name, wxSQLite3Database& db);
    // Every document, ordered by name regardless of ASCII case.
    static std::vector<DocumentDO> findAll(const wxString& databasePath);
    static std::vector<DocumentDO> findAll(wxSQLite3Database& db);
    // Every document in whatever order SQLite reads them: for callers that index or sort
    // the rows themselves.
    static std::vector<DocumentDO> findAllUnordered(wxSQLite3Database& db);
    // The documents carrying a tag, in no particular order.
    static std::vector<DocumentDO> findByTag(int tagId, const wxString& databasePath);
    static std::vector<DocumentDO> findByTag(int tagId, wxSQLite3Database& db);
    static std::vector<DocumentDO> findByTagSortByName(int tagId, const wxString& databasePath);
    static std::vector<DocumentDO> findByTagSortByName(int tagId, wxSQLite3Database& db);
    // Documents whose name or description contains text (SQL LIKE: ASCII case ignored, "%" and
    // "_" in text are wildcards), ordered as findAll.
    static std::vector<DocumentDO> search(const wxString& text, const wxString& databasePath);
    static std::vector<DocumentDO> search(const wxString& text, wxSQLite3Database& db);

    // Sets doc's id to the new row.
    static bool insert(DocumentDO& doc, const wxString& databasePath);
    static bool insert(DocumentDO& doc, wxSQLite3Database& db);
    // Inserts many documents through one prepared statement (a folder's first load gives
    // every file a row). Fails as insert does, naming DocumentDAOBase::insert.
    class BatchInsert
    {
    public:
        explicit BatchInsert(wxSQLite3Database& db);
        // Sets doc's id to the new row.
        void insert(DocumentDO& doc);

    private:
        wxSQLite3Database& m_db;
        wxSQLite3Statement m_statement;
        bool m_prepared = false;
    };

    static bool update(const DocumentDO& doc, const wxString& databasePath);
    static bool update(const DocumentDO& doc, wxSQLite3Database& db);
    static bool remove(const DocumentDO& doc, const wxString& databasePath);
    static bool remove(const DocumentDO& doc, wxSQLite3Database& db);
};
