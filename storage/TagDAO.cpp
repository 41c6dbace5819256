/*
 * Maps TagDO to rows of the tag table. Each path form opens the file for one call and hands its
 * connection to the matching connection form, which does the work through DAOSupport's write, one
 * and many helpers. Lookups fall back to a value built from the request.
 */
#include "storage/TagDAO.h"

#include "storage/DAOSupport.h"

namespace {
const char* const kInsert = "INSERT INTO tag VALUES(?,?);";
const char* const kUpdate = "UPDATE tag SET name=? WHERE id=?";
const char* const kDelete = "DELETE FROM tag WHERE id=?;";
const char* const kById = "SELECT id,name FROM tag WHERE id=?";
const char* const kByName = "SELECT id,name FROM tag WHERE name=?";
// lower(name) makes the order ignore ASCII case, so names that differ only in case have no set
// order between them.
const char* const kAll = "SELECT id,name FROM tag order by lower(name)";

// Column 0 is read as text and turned into an int by toInt.
TagDO readRow(wxSQLite3ResultSet& rs)
{
    return TagDO(DAOSupport::toInt(rs.GetString(0)), rs.GetString(1));
}
} // namespace

bool TagDAO::insert(TagDO& tag, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "TagDAO::insert");
    return insert(tag, c->db());
}

bool TagDAO::insert(TagDO& tag, wxSQLite3Database& db)
{
    DAOSupport::write(db, kInsert, [&](wxSQLite3Statement& st) {
        // Binding NULL to the id lets SQLite choose it; the connection's last row id then reports
        // it.
        st.BindNull(1);
        st.Bind(2, tag.getName());
    }, "TagDAO::insert", true);
    // The id is read from the connection's last row id, so no other insert may run on db between
    // the write and this read.
    tag.setId(DAOSupport::lowBits(db.GetLastRowId()));
    return true;
}

bool TagDAO::update(const TagDO& tag, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "TagDAO::update");
    return update(tag, c->db());
}

bool TagDAO::update(const TagDO& tag, wxSQLite3Database& db)
{
    DAOSupport::write(db, kUpdate, [&](wxSQLite3Statement& st) {
        st.Bind(1, tag.getName());
        st.Bind(2, tag.getId());
    }, "TagDAO::update", false);
    return true;
}

bool TagDAO::remove(const TagDO& tag, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "TagDAO::remove");
    return remove(tag, c->db());
}

bool TagDAO::remove(const TagDO& tag, wxSQLite3Database& db)
{
    DAOSupport::write(db, kDelete, [&](wxSQLite3Statement& st) { st.Bind(1, tag.getId()); },
                      "TagDAO::remove", false);
    return true;
}

TagDO TagDAO::findByPrimaryKey(int id, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "TagDAO::findByPrimaryKey");
    // A file that cannot be opened for lookup gives the requested id with an empty name, the same
    // fallback the connection form uses.
    return c ? findByPrimaryKey(id, c->db()) : TagDO(id, wxString());
}

TagDO TagDAO::findByPrimaryKey(int id, wxSQLite3Database& db)
{
    // The row's own id column is not trusted over the requested one.
    TagDO tag = DAOSupport::one<TagDO>(db, kById, [&](wxSQLite3Statement& st) { st.Bind(1, id); }, readRow,
                                       TagDO(id, wxString()), "TagDAO::findByPrimaryKey");
    tag.setId(id);
    return tag;
}

TagDO TagDAO::findByName(const wxString& name, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "TagDAO::findByName");
    // Without a connection this gives id 0 and the requested name, the same fallback the
    // connection form uses.
    return c ? findByName(name, c->db()) : TagDO(0, name);
}

TagDO TagDAO::findByName(const wxString& name, wxSQLite3Database& db)
{
    return DAOSupport::one<TagDO>(
        db, kByName, [&](wxSQLite3Statement& st) { st.Bind(1, name); }, readRow, TagDO(0, name),
        "TagDAO::findByName");
}

std::vector<TagDO> TagDAO::findByAll(const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "TagDAO::findByAll");
    return c ? findByAll(c->db()) : std::vector<TagDO>();
}

std::vector<TagDO> TagDAO::findByAll(wxSQLite3Database& db)
{
    return DAOSupport::many<TagDO>(db, kAll, DAOSupport::noParams, readRow, "TagDAO::findByAll");
}
