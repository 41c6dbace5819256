#pragma once
#include "storage/TagDO.h"

#include <vector>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// The `tag` table of the current folder database. Forms without a connection open
// StorageContext::folderDatabasePath() for the call. Removing a tag leaves its links: callers
// remove them with TagDocDAO::removeByTagId.
class TagDAO
{
public:
    // Sets tag's id. An existing name throws DBDupEntry.
    static bool insert(TagDO& tag);
    static bool insert(TagDO& tag, wxSQLite3Database& db);
    // Renames tag.getId() to tag.getName(); a name taken by another tag is a DBError.
    static bool update(const TagDO& tag);
    static bool update(const TagDO& tag, wxSQLite3Database& db);
    static bool remove(const TagDO& tag);
    static bool remove(const TagDO& tag, wxSQLite3Database& db);

    // On failure: the requested id with an empty name.
    static TagDO findByPrimaryKey(int id);
    static TagDO findByPrimaryKey(int id, wxSQLite3Database& db);
    // Exact, case-sensitive. On failure: id 0 with the requested name.
    static TagDO findByName(const wxString& name);
    static TagDO findByName(const wxString& name, wxSQLite3Database& db);
    // Every tag, ordered by lower-case name.
    static std::vector<TagDO> findByAll();
    static std::vector<TagDO> findByAll(wxSQLite3Database& db);
};
