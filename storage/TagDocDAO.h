#pragma once
#include "storage/TagDocDO.h"

#include <vector>
#include <wx/wxsqlite3.h>

// The `tag_doc` links of a folder database. Forms without a connection open the file at
// databasePath for the call.
class TagDocDAO
{
public:
    // An existing link throws DBDupEntry (nothing reported); callers adding links that may
    // exist catch it.
    static bool insert(const TagDocDO& link, const wxString& databasePath);
    static bool insert(const TagDocDO& link, wxSQLite3Database& db);
    // True also when there was no such link.
    static bool remove(const TagDocDO& link, const wxString& databasePath);
    static bool remove(const TagDocDO& link, wxSQLite3Database& db);
    static bool removeByDocId(int docId, const wxString& databasePath);
    static bool removeByDocId(int docId, wxSQLite3Database& db);
    static bool removeByTagId(int tagId, const wxString& databasePath);
    static bool removeByTagId(int tagId, wxSQLite3Database& db);

    // The links of one document, in no particular order.
    static std::vector<TagDocDO> findByType(int docId, const wxString& databasePath);
    static std::vector<TagDocDO> findByType(int docId, wxSQLite3Database& db);
};
