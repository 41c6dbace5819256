#pragma once
#include "storage/TagDocDO.h"

#include <vector>
#include <wx/wxsqlite3.h>

// The `tag_doc` links of the current folder database. Forms without a connection open
// StorageContext::folderDatabasePath() for the call.
class TagDocDAO
{
public:
    // An existing link throws DBDupEntry (nothing reported); callers adding links that may
    // exist catch it.
    static bool insert(const TagDocDO& link);
    static bool insert(const TagDocDO& link, wxSQLite3Database& db);
    // True also when there was no such link.
    static bool remove(const TagDocDO& link);
    static bool remove(const TagDocDO& link, wxSQLite3Database& db);
    static bool removeByDocId(int docId);
    static bool removeByDocId(int docId, wxSQLite3Database& db);
    static bool removeByTagId(int tagId);
    static bool removeByTagId(int tagId, wxSQLite3Database& db);

    // The links of one document, in no particular order.
    static std::vector<TagDocDO> findByType(int docId);
    static std::vector<TagDocDO> findByType(int docId, wxSQLite3Database& db);
};
