#pragma once
#include "storage/TagDO.h"

#include <vector>
#include <wx/string.h>
#include <wx/wxsqlite3.h>

// The `tag` table of a folder database. Forms without a connection open the file at
// databasePath for the call. Removing a tag leaves its links: callers
// remove them with TagDocDAO::removeByTagId.
class TagDAO
{
public:
    // Sets tag's id. An existing name throws DBDupEntry.
    static bool insert(TagDO& tag, const wxString& databasePath);
    static bool insert(TagDO& tag, wxSQLite3Database& db);
    // Renames tag.getId() to tag.getName(); a name taken by another tag is a DBError.
    static bool update(const TagDO& tag, const wxString& databasePath);
    static bool update(const TagDO& tag, wxSQLite3Database& db);
    static bool remove(const TagDO& tag, const wxString& databasePath);
    static bool remove(const TagDO& tag, wxSQLite3Database& db);

    // On failure: the requested id with an empty name.
    static TagDO findByPrimaryKey(int id, const wxString& databasePath);
    static TagDO findByPrimaryKey(int id, wxSQLite3Database& db);
    // Exact, case-sensitive. On failure: id 0 with the requested name.
    static TagDO findByName(const wxString& name, const wxString& databasePath);
    static TagDO findByName(const wxString& name, wxSQLite3Database& db);
    // Every tag, ordered by lower-case name.
    static std::vector<TagDO> findByAll(const wxString& databasePath);
    static std::vector<TagDO> findByAll(wxSQLite3Database& db);
};
