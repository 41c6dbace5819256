/*
 * Reads and writes the document table through DAOSupport helpers. Each method taking a database
 * path opens a connection for that one call (openForLookup for reads, openForWrite for writes) and
 * passes it to the overload taking a connection, which does the work. A lookup whose connection
 * cannot be had returns an empty list or a default record. Query texts are the fixed SELECT plus a
 * clause; values from callers go in as bound parameters, except tag ids, which are formatted into
 * the text, and inserted rows take their id from SQLite's last row id.
 */
#include "storage/DocumentDAOBase.h"

#include "storage/DAOSupport.h"

namespace {
// The column order is what readRow and readRowTextId read by index: 0 id, 1 name, 2 description, 3
// tags.
const char* const kSelect = "SELECT id,name,description,tags FROM document";
const char* const kInsert = "INSERT INTO document (id,name,description,tags) VALUES (?,?,?,?)";
const char* const kUpdate = "UPDATE document SET name=?,description=?,tags=? WHERE id = ?";
const char* const kDelete = "DELETE FROM document WHERE id=?";
// Ends at "tag_id=" so that findByTagSortByName appends the tag number and the ordering; columns
// carry their table's name because tag_doc is joined in.
const char* const kByTagSorted =
    "SELECT document.id,document.name,document.description,document.tags FROM document,tag_doc "
    "where document.id=tag_doc.doc_id  and tag_doc.tag_id=";

DocumentDO readRow(wxSQLite3ResultSet& rs)
{
    return DocumentDO(rs.GetInt(0), rs.GetString(1), rs.GetString(2), rs.GetString(3));
}

// Same as readRow except that the id is read as text and turned into a number by
// DAOSupport::toInt; only findByTagSortByName uses it.
DocumentDO readRowTextId(wxSQLite3ResultSet& rs)
{
    return DocumentDO(DAOSupport::toInt(rs.GetString(0)), rs.GetString(1), rs.GetString(2),
                      rs.GetString(3));
}

// An empty clause gives the bare SELECT; "order by lower(name)" gives "SELECT
// id,name,description,tags FROM document order by lower(name)".
wxString withWhere(const wxString& where)
{
    return where.empty() ? wxString(kSelect) : wxString(kSelect) + " " + where;
}
} // namespace

std::vector<DocumentDO> DocumentDAOBase::findMany(const wxString& where, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "DocumentDAOBase::findMany");
    return c ? findMany(where, c->db()) : std::vector<DocumentDO>();
}

std::vector<DocumentDO> DocumentDAOBase::findMany(const wxString& where, wxSQLite3Database& db)
{
    return DAOSupport::many<DocumentDO>(db, withWhere(where), DAOSupport::noParams, readRow,
                                        "DocumentDAOBase::findMany");
}

// A space is always added, so where must start a whole clause, such as "WHERE id=3".
DocumentDO DocumentDAOBase::findOne(const wxString& where, wxSQLite3Database& db)
{
    return DAOSupport::one<DocumentDO>(db, wxString(kSelect) + " " + where, DAOSupport::noParams,
                                       readRow, DocumentDO(), "DocumentDAOBase::findOne");
}

DocumentDO DocumentDAOBase::findByPrimaryKey(int id, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "DocumentDAOBase::findByPrimaryKey");
    return c ? findByPrimaryKey(id, c->db()) : DocumentDO();
}

DocumentDO DocumentDAOBase::findByPrimaryKey(int id, wxSQLite3Database& db)
{
    // Bound rather than written into the text: one prepared statement serves every id.
    return DAOSupport::one<DocumentDO>(
        db, wxString(kSelect) + " WHERE id=?", [&](wxSQLite3Statement& st) { st.Bind(1, id); }, readRow,
        DocumentDO(), "DocumentDAOBase::findOne");
}

DocumentDO DocumentDAOBase::findByName(const wxString& name, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "DocumentDAOBase::findByName");
    return c ? findByName(name, c->db()) : DocumentDO();
}

DocumentDO DocumentDAOBase::findByName(const wxString& name, wxSQLite3Database& db)
{
    return DAOSupport::one<DocumentDO>(
        db, wxString(kSelect) + " WHERE name=?", [&](wxSQLite3Statement& st) { st.Bind(1, name); },
        readRow, DocumentDO(), "DocumentDAOBase::findByName");
}

std::vector<DocumentDO> DocumentDAOBase::findAllByName(const wxString& name, wxSQLite3Database& db)
{
    return DAOSupport::many<DocumentDO>(
        db, wxString(kSelect) + " WHERE name=?", [&](wxSQLite3Statement& st) { st.Bind(1, name); }, readRow,
        "DocumentDAOBase::findAllByName");
}

std::vector<DocumentDO> DocumentDAOBase::findAll(const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "DocumentDAOBase::findAll");
    return c ? findAll(c->db()) : std::vector<DocumentDO>();
}

std::vector<DocumentDO> DocumentDAOBase::findAll(wxSQLite3Database& db)
{
    // lower(name) sorts without regard to ASCII case, so "apple" comes before "Banana".
    return findMany("order by lower(name)", db);
}

std::vector<DocumentDO> DocumentDAOBase::findAllUnordered(wxSQLite3Database& db)
{
    return findMany(wxString(), db);
}

std::vector<DocumentDO> DocumentDAOBase::findByTag(int tagId, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "DocumentDAOBase::findByTag");
    return c ? findByTag(tagId, c->db()) : std::vector<DocumentDO>();
}

std::vector<DocumentDO> DocumentDAOBase::findByTag(int tagId, wxSQLite3Database& db)
{
    // The text begins with a comma so that it extends the FROM list into a join; tag 7 gives "...
    // FROM document ,tag_doc where id=doc_id and tag_id=7".
    return findMany(wxString::Format(",tag_doc where id=doc_id and tag_id=%d", tagId), db);
}

std::vector<DocumentDO> DocumentDAOBase::findByTagSortByName(int tagId, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "DocumentDAOBase::findByTagSortByName");
    return c ? findByTagSortByName(tagId, c->db()) : std::vector<DocumentDO>();
}

std::vector<DocumentDO> DocumentDAOBase::findByTagSortByName(int tagId, wxSQLite3Database& db)
{
    // The tag id is written into the text, so each tag gives its own statement: tag 7 gives
    // "...tag_id=7 order by lower(document.name)".
    return DAOSupport::many<DocumentDO>(
        db, wxString::Format("%s%d order by lower(document.name)", kByTagSorted, tagId),
        DAOSupport::noParams, readRowTextId, "DocumentDAOBase::findByTagSortByName");
}

std::vector<DocumentDO> DocumentDAOBase::search(const wxString& text, const wxString& databasePath)
{
    auto c = DAOSupport::openForLookup(databasePath, "DocumentDAOBase::search");
    return c ? search(text, c->db()) : std::vector<DocumentDO>();
}

std::vector<DocumentDO> DocumentDAOBase::search(const wxString& text, wxSQLite3Database& db)
{
    // The text is wrapped for LIKE: "rep" becomes "%rep%", matching "Report" and "preps".
    const wxString pattern = "%" + text + "%";
    // Both conditions name ?1, so the one binding serves name and description alike.
    return DAOSupport::many<DocumentDO>(
        db, wxString(kSelect) + " WHERE name LIKE ?1 OR description LIKE ?1 order by lower(name)",
        [&](wxSQLite3Statement& st) { st.Bind(1, pattern); }, readRow, "DocumentDAOBase::search");
}

bool DocumentDAOBase::insert(DocumentDO& doc, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "DocumentDAOBase::insert");
    return insert(doc, c->db());
}

bool DocumentDAOBase::insert(DocumentDO& doc, wxSQLite3Database& db)
{
    DAOSupport::write(db, kInsert, [&](wxSQLite3Statement& st) {
        // A NULL id leaves the choice of the id to SQLite; the id is read back from the connection
        // afterwards.
        st.BindNull(1);
        st.Bind(2, doc.getName());
        st.Bind(3, doc.getDescription());
        st.Bind(4, doc.getTags());
    }, "DocumentDAOBase::insert", true);
    // The last inserted row id of this connection, passed through DAOSupport::lowBits, becomes the
    // document's id.
    doc.setId(DAOSupport::lowBits(db.GetLastRowId()));
    return true;
}

DocumentDAOBase::BatchInsert::BatchInsert(wxSQLite3Database& db) : m_db(db) {}

void DocumentDAOBase::BatchInsert::insert(DocumentDO& doc)
{
    try {
        // The statement is prepared on the first insert only and then kept for every later one.
        if (!m_prepared) {
            m_statement = m_db.PrepareStatement(kInsert);
            m_prepared = true;
        }
        // Reset lets the statement that ran for the previous document be bound and run again.
        m_statement.Reset();
        m_statement.BindNull(1);
        m_statement.Bind(2, doc.getName());
        m_statement.Bind(3, doc.getDescription());
        m_statement.Bind(4, doc.getTags());
        m_statement.ExecuteUpdate();
    } catch (const wxSQLite3Exception& e) {
        // A failure is handed to DAOSupport::failWrite together with the path of the database the
        // batch writes to.
        DAOSupport::failWrite(e, "DocumentDAOBase::insert", true, databasePathOf(m_db));
    }
    // The id is read from the connection after the statement has run, as insert does.
    doc.setId(DAOSupport::lowBits(m_db.GetLastRowId()));
}

bool DocumentDAOBase::update(const DocumentDO& doc, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "DocumentDAOBase::update");
    return update(doc, c->db());
}

bool DocumentDAOBase::update(const DocumentDO& doc, wxSQLite3Database& db)
{
    DAOSupport::write(db, kUpdate, [&](wxSQLite3Statement& st) {
        st.Bind(1, doc.getName());
        st.Bind(2, doc.getDescription());
        st.Bind(3, doc.getTags());
        // The id is bound last because it is the fourth parameter, the one in the WHERE clause.
        st.Bind(4, doc.getId());
    }, "DocumentDAOBase::update", false);
    return true;
}

bool DocumentDAOBase::remove(const DocumentDO& doc, const wxString& databasePath)
{
    auto c = DAOSupport::openForWrite(databasePath, "DocumentDAOBase::remove");
    return remove(doc, c->db());
}

bool DocumentDAOBase::remove(const DocumentDO& doc, wxSQLite3Database& db)
{
    // Only the id of doc is used: the row with that id is deleted, whatever the other fields hold.
    DAOSupport::write(db, kDelete, [&](wxSQLite3Statement& st) { st.Bind(1, doc.getId()); },
                      "DocumentDAOBase::remove", false);
    return true;
}
