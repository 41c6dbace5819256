/*
 * Writes and reads tag_doc links through DAOSupport. The path forms open the file for one call and
 * pass its connection on. The connection forms bind either both ids of a link through bindLink or
 * a single id through removeById, so each delete differs only in its SQL.
 */
#include "storage/TagDocDAO.h"

#include "storage/DAOSupport.h"

namespace {
const char* const kInsert = "INSERT INTO tag_doc VALUES(?,?);";
const char* const kDelete = "DELETE FROM tag_doc WHERE tag_id=? and doc_id=?;";
const char* const kDeleteByDoc = "DELETE FROM tag_doc WHERE doc_id=?;";
const char* const kDeleteByTag = "DELETE FROM tag_doc WHERE tag_id=?;";
// There is no ORDER BY, so links come back in whatever order SQLite scans them.
const char* const kByDoc = "SELECT tag_id,doc_id FROM tag_doc WHERE doc_id=?";

// Binds the tag id first and the doc id second, which matches both the column order kInsert relies
// on and the placeholders of kDelete.
void bindLink(wxSQLite3Statement& st, const TagDocDO& link)
{
    st.Bind(1, link.getTagId());
    st.Bind(2, link.getDocId());
}

// Shared by the delete-by-doc and delete-by-tag forms: sql must hold exactly one placeholder,
// which is bound to id. Deleting no rows still returns true.
bool removeById(const char* sql, int id, wxSQLite3Database& db, const char* operation)
{
    DAOSupport::write(db, sql, [&](wxSQLite3Statement& st) { st.Bind(1, id); }, operation, false);
    return true;
}
} // namespace

bool TagDocDAO::insert(const TagDocDO& link, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "TagDocDAO::insert");
    return insert(link, c->db());
}

bool TagDocDAO::insert(const TagDocDO& link, wxSQLite3Database& db)
{
    DAOSupport::write(db, kInsert, [&](wxSQLite3Statement& st) { bindLink(st, link); },
                      "TagDocDAO::insert", true);
    return true;
}

bool TagDocDAO::remove(const TagDocDO& link, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "TagDocDAO::remove");
    return remove(link, c->db());
}

bool TagDocDAO::remove(const TagDocDO& link, wxSQLite3Database& db)
{
    DAOSupport::write(db, kDelete, [&](wxSQLite3Statement& st) { bindLink(st, link); },
                      "TagDocDAO::remove", false);
    return true;
}

bool TagDocDAO::removeByDocId(int docId, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "TagDocDAO::removeByDocId");
    return removeByDocId(docId, c->db());
}

bool TagDocDAO::removeByDocId(int docId, wxSQLite3Database& db)
{
    return removeById(kDeleteByDoc, docId, db, "TagDocDAO::removeByDocId");
}

bool TagDocDAO::removeByTagId(int tagId, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "TagDocDAO::removeByTagId");
    return removeByTagId(tagId, c->db());
}

bool TagDocDAO::removeByTagId(int tagId, wxSQLite3Database& db)
{
    return removeById(kDeleteByTag, tagId, db, "TagDocDAO::removeByTagId");
}

std::vector<TagDocDO> TagDocDAO::findByType(int docId, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "TagDocDAO::findByType");
    // A file that cannot be opened reads as a document with no links.
    return c ? findByType(docId, c->db()) : std::vector<TagDocDO>();
}

std::vector<TagDocDO> TagDocDAO::findByType(int docId, wxSQLite3Database& db)
{
    return DAOSupport::many<TagDocDO>(
        db, kByDoc, [&](wxSQLite3Statement& st) { st.Bind(1, docId); },
        [](wxSQLite3ResultSet& rs) {
            // Both columns are read as text and turned into ints by toInt: the tag id from column
            // 0 and the doc id from column 1.
            return TagDocDO(DAOSupport::toInt(rs.GetString(0)), DAOSupport::toInt(rs.GetString(1)));
        },
        "TagDocDAO::findByType");
}
