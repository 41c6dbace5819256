#include "storage/Bootstrap.h"

#include "storage/Connection.h"
#include "storage/GenerateSQL.h"
#include "storage/PrefDAO.h"
#include "storage/Transaction.h"
#include "storage/Version.h"

#include <cstdlib>
#include <sqlite3.h>

namespace {

TableMaster prefTable()
{
    TableMaster t("pref");
    t.addField("key", FIELD_VARCHAR, 10, false);
    t.addField("value", FIELD_VARCHAR, 10, true);
    t.addPrimaryKey("key");
    return t;
}

IndexMaster index(const wxString& table, const wxString& name, bool unique, const wxString& column)
{
    IndexMaster i(table, name, unique);
    i.addColumn(column);
    return i;
}

// Runs the schema builder `build` on a new file inside one transaction. A CREATE that fails is
// reported and skipped (the generator does that), so a file that lost only its version row
// gets the row back without touching its tables.
template <class Build>
void buildDatabase(const wxString& path, Build build)
{
    Connection c(path);
    wxSQLite3Database& db = c.db();
    Transaction tx(db);
    std::unique_ptr<GenerateSQL> gen = GenerateSQL::create(1);
    // Must come before the first table, or it has no effect.
    db.ExecuteUpdate("PRAGMA auto_vacuum = 1");
    build(*gen, db);
    gen.reset();
    db.ExecuteUpdate(wxString::Format("INSERT INTO pref (key,value) VALUES ('version','%d')",
                                      versionNumber));
    tx.commit();
}

// No `pref` table (a new or empty file) or no version row in it.
bool lacksSchema(const wxSQLite3Exception& e)
{
    return e.GetErrorCode() == SQLITE_ERROR || e.GetExtendedErrorCode() == WXSQLITE_ERROR;
}

// True when the file had no readable version row and was built.
template <class Build>
bool checkDatabase(const wxString& path, Build build)
{
    Connection c(path);
    bool rebuild = false;
    try {
        wxSQLite3Table t = c.db().GetTable("select value from pref where key='version'");
        t.SetRow(0);
        const wxString text = t.GetString(0, wxString());
        const long stored = std::strtol(text.utf8_str().data(), nullptr, 10);
        if (stored < versionNumber)
            PrefDAO::setValue("version", wxString::Format("%d", versionNumber), c.db());
    } catch (const wxSQLite3Exception& e) {
        // Only a sound database that lacks our tables or its version row is built. A file that
        // is locked, damaged, cut short or not a database at all is someone's data: never
        // build over it.
        if (!lacksSchema(e))
            throw;
        rebuild = true;
    }
    if (rebuild)
        buildDatabase(path, build);
    return rebuild;
}

void buildApp(GenerateSQL& gen, wxSQLite3Database& db)
{
    TableMaster account("account");
    account.addField("id", FIELD_AUTOINCREMENT_KEY, 0, false);
    account.addField("name", FIELD_VARCHAR, 100, true);
    account.addField("email_pop", FIELD_VARCHAR, 100, true);
    account.addField("username_pop", FIELD_VARCHAR, 100, true);
    account.addField("password_pop", FIELD_VARCHAR, 100, true);
    account.addField("host_pop", FIELD_VARCHAR, 100, true);
    account.addField("port_pop", FIELD_INTEGER, 0, true);
    account.addField("ssl_pop", FIELD_BOOL, 0, true);
    account.addField("resend", FIELD_BOOL, 0, true);
    account.addField("email_smtp", FIELD_VARCHAR, 100, true);
    account.addField("username_smtp", FIELD_VARCHAR, 100, true);
    account.addField("password_smtp", FIELD_VARCHAR, 100, true);
    account.addField("host_smtp", FIELD_VARCHAR, 100, true);
    account.addField("port_smtp", FIELD_INTEGER, 0, true);
    account.addField("ssl_smtp", FIELD_BOOL, 0, true);
    account.addField("requires_authentication", FIELD_BOOL, 0, true);
    account.addField("max_size", FIELD_INTEGER, 0, true);
    account.addField("max_filesize", FIELD_INTEGER, 0, true);
    account.addField("max_file", FIELD_INTEGER, 0, true);
    account.addField("crypt_pw", FIELD_VARCHAR, 100, true);
    account.addField("pos_x", FIELD_INTEGER, 0, true);
    account.addField("pos_y", FIELD_INTEGER, 0, true);
    account.addField("width", FIELD_INTEGER, 0, true);
    account.addField("height", FIELD_INTEGER, 0, true);
    account.addPrimaryKey("id");
    gen.createTable(account, db);
    gen.createIndex(index("account", "account_1", false, "name"), db);
    gen.createTable(prefTable(), db);
}

void buildFolder(GenerateSQL& gen, wxSQLite3Database& db)
{
    TableMaster document("document");
    document.addField("id", FIELD_AUTOINCREMENT_KEY, 0, false);
    document.addField("name", FIELD_VARCHAR, 100, false);
    document.addField("description", FIELD_VARCHAR, 200, true);
    document.addField("tags", FIELD_VARCHAR, 500, false);
    document.addPrimaryKey("id");
    gen.createTable(document, db);
    gen.createIndex(index("document", "document_1", false, "name"), db);
    gen.createIndex(index("document", "document_2", false, "description"), db);

    gen.createTable(prefTable(), db);

    TableMaster tag("tag");
    tag.addField("id", FIELD_AUTOINCREMENT_KEY, 0, false);
    tag.addField("name", FIELD_VARCHAR, 20, false);
    gen.createTable(tag, db);
    gen.createIndex(index("tag", "tag_1", true, "name"), db);

    TableMaster tagDoc("tag_doc");
    tagDoc.addField("tag_id", FIELD_INTEGER, 0, true);
    tagDoc.addField("doc_id", FIELD_INTEGER, 0, true);
    tagDoc.addPrimaryKey("tag_id");
    tagDoc.addPrimaryKey("doc_id");
    gen.createTable(tagDoc, db);
    db.ExecuteUpdate("CREATE INDEX IF NOT EXISTS tag_doc_2 ON tag_doc (doc_id)");
}

// Indexes added after the first schema: made for new and existing files alike. They change no
// table, so older versions of the program read and write such a file as before. Without the
// one on tag_doc(doc_id), every removal of a document's links scans all links of the folder.
void addFolderIndexes(const wxString& path)
{
    try {
        Connection c(path);
        c.db().ExecuteUpdate("CREATE INDEX IF NOT EXISTS tag_doc_2 ON tag_doc (doc_id)");
    } catch (const wxSQLite3Exception&) {
        // A read-only or busy file works without it, only slower; the next open tries again.
    }
}

} // namespace

bool checkAppDatabase(const wxString& path)
{
    return checkDatabase(path, buildApp);
}

bool checkFolderDatabase(const wxString& path)
{
    checkDatabase(path, buildFolder);
    addFolderIndexes(path);
    return false;
}

void createAppDatabase(const wxString& path)
{
    buildDatabase(path, buildApp);
}

void createFolderDatabase(const wxString& path)
{
    buildDatabase(path, buildFolder);
}
