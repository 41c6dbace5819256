// The schema description, the CREATE statements built from it, and the bootstrap of both
// kinds of database file.
#include "storage/Bootstrap.h"
#include "storage/GenerateSQLSQLite.h"
#include "storage/Version.h"
#include "tests/storage/StorageFixture.h"

#include <cstdio>

namespace {

// The exact CREATE statements a new folder database must hold, as sent: the generator writes
// tables in lower case and indexes in upper case.
const std::vector<wxString> kFolderSchema = {
    "create table document (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name VARCHAR(100) "
    "NOT NULL, description VARCHAR(200), tags VARCHAR(500) NOT NULL)",
    "CREATE INDEX document_1 ON document (name)",
    "CREATE INDEX document_2 ON document (description)",
    "create table pref (key VARCHAR(10) NOT NULL, value VARCHAR(10), PRIMARY KEY(key))",
    "create table tag (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name VARCHAR(20) NOT NULL)",
    "CREATE UNIQUE INDEX tag_1 ON tag (name)",
    "create table tag_doc (tag_id INTEGER, doc_id INTEGER, PRIMARY KEY(tag_id, doc_id))",
    "CREATE INDEX tag_doc_2 ON tag_doc (doc_id)",
};

// The statements a new application database must hold; both kinds of file share the same pref
// table.
const std::vector<wxString> kAppSchema = {
    "create table account (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name VARCHAR(100), "
    "email_pop VARCHAR(100), username_pop VARCHAR(100), password_pop VARCHAR(100), "
    "host_pop VARCHAR(100), port_pop INTEGER, ssl_pop BOOL, resend BOOL, "
    "email_smtp VARCHAR(100), username_smtp VARCHAR(100), password_smtp VARCHAR(100), "
    "host_smtp VARCHAR(100), port_smtp INTEGER, ssl_smtp BOOL, requires_authentication BOOL, "
    "max_size INTEGER, max_filesize INTEGER, max_file INTEGER, crypt_pw VARCHAR(100), "
    "pos_x INTEGER, pos_y INTEGER, width INTEGER, height INTEGER)",
    "CREATE INDEX account_1 ON account (name)",
    "create table pref (key VARCHAR(10) NOT NULL, value VARCHAR(10), PRIMARY KEY(key))",
};

// The arguments of one addField call, where type is the generator's numeric type code.
struct FieldSpec
{
    const char* name;
    int type;
    int size;
    bool nullable;
};

// SQLite keeps a CREATE statement as sent, except that it upper-cases the leading
// "create table"; everything after it is kept character for character.
std::vector<wxString> asStored(std::vector<wxString> sent)
{
    // 13 is the length of "create table ", so only the table name and what follows are kept from
    // the sent text.
    for (wxString& s : sent)
        if (s.StartsWith("create table "))
            s = "CREATE TABLE " + s.Mid(13);
    return sent;
}

// Adds the fields and then the key names, each in the order given.
TableMaster makeTable(const char* name, std::vector<FieldSpec> fields, std::vector<const char*> keys)
{
    TableMaster t(name);
    for (const FieldSpec& f : fields)
        t.addField(f.name, f.type, f.size, f.nullable);
    for (const char* k : keys)
        t.addPrimaryKey(k);
    return t;
}

} // namespace

TEST(GenerateSQLSQLiteTest, TypeNamesForEveryCode)
{
    // Only code 2 uses the size, giving VARCHAR(37); codes with no name, negative and very large
    // ones included, give the text unknown type rather than failing.
    const std::vector<std::pair<int, wxString>> cases = {
        {0, "INTEGER PRIMARY KEY AUTOINCREMENT"}, {1, "CHAR"}, {2, "VARCHAR(37)"}, {3, "TEXT"},
        {4, "SMALLINT"}, {5, "INTEGER"}, {6, "BIGINT"}, {7, "FLOAT"}, {8, "BOOL"}, {9, "DATE"},
        {10, "DATETIME"}, {11, "DATE"}, {12, "DATE"}, {13, "DATETIME"}, {14, "DATETIME"},
        {15, "INTEGER"}, {16, "unknown type"}, {17, "DATETIME"}, {18, "unknown type"},
        {-1, "unknown type"}, {1000, "unknown type"},
    };
    GenerateSQLSQLite gen;
    for (const auto& [code, text] : cases)
        EXPECT_EQ(gen.typeName(code, 37), text) << "code " << code;
}

TEST(GenerateSQLSQLiteTest, TableStatements)
{
    struct Case
    {
        const char* what;
        TableMaster table;
        const char* expected;
    };
    // A column of code 0 declares the key inline, so the PRIMARY KEY clause is left out even when
    // key names are given; NOT NULL follows each column that is not nullable.
    const std::vector<Case> cases = {
        {"auto-increment column hides the key names",
         makeTable("t", {{"id", 0, 0, false}, {"n", 2, 20, false}}, {"id"}),
         "create table t (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, n VARCHAR(20) NOT NULL)"},
        {"same table without it gets the key clause",
         makeTable("t", {{"id", 5, 0, false}, {"n", 2, 20, false}}, {"id"}),
         "create table t (id INTEGER NOT NULL, n VARCHAR(20) NOT NULL, PRIMARY KEY(id))"},
        {"no key names, no clause", makeTable("t", {{"a", 5, 0, true}, {"b", 3, 0, true}}, {}),
         "create table t (a INTEGER, b TEXT)"},
        {"two key columns in order",
         makeTable("tag_doc", {{"tag_id", 5, 0, true}, {"doc_id", 5, 0, true}}, {"tag_id", "doc_id"}),
         "create table tag_doc (tag_id INTEGER, doc_id INTEGER, PRIMARY KEY(tag_id, doc_id))"},
        {"size only matters for VARCHAR", makeTable("t", {{"v", 2, 500, true}, {"i", 5, 99, true}}, {}),
         "create table t (v VARCHAR(500), i INTEGER)"},
        {"one field", makeTable("one", {{"x", 8, 0, false}}, {}), "create table one (x BOOL NOT NULL)"},
        {"unknown codes", makeTable("u", {{"a", 16, 0, true}, {"b", 18, 0, false}}, {}),
         "create table u (a unknown type, b unknown type NOT NULL)"},
    };
    GenerateSQLSQLite gen;
    for (const Case& c : cases)
        EXPECT_EQ(gen.tableStatement(c.table), c.expected) << c.what;
}

TEST(GenerateSQLSQLiteTest, IndexStatements)
{
    GenerateSQLSQLite gen;
    // The third argument makes the index unique.
    IndexMaster unique("tag", "tag_1", true);
    unique.addColumn("name");
    EXPECT_EQ(gen.indexStatement(unique), "CREATE UNIQUE INDEX tag_1 ON tag (name)");
    IndexMaster two("document", "d", false);
    two.addColumn("name");
    two.addColumn("description");
    // Several columns are joined by a comma and a space, in the order they were added.
    EXPECT_EQ(gen.indexStatement(two), "CREATE INDEX d ON document (name, description)");
}

TEST(TableMasterTest, AutoIncrementFlagIsSetByCodeZeroAndNeverCleared)
{
    TableMaster t("t");
    EXPECT_FALSE(t.hasAutoIncrementKey());
    // Code 0 sets the table's flag, and the integer field added after it does not clear it.
    t.addField("id", FIELD_AUTOINCREMENT_KEY, 0, false);
    t.addField("x", FIELD_INTEGER, 0, true);
    EXPECT_TRUE(t.hasAutoIncrementKey());
    ASSERT_EQ(t.getFields().size(), 2u);
    // Fields keep the order they were added in.
    EXPECT_EQ(t.getFields()[1].getName(), "x");
}

TEST(GenerateSQLTest, FactoryGivesTheSQLiteGenerator)
{
    // Both codes tried give the SQLite generator.
    auto gen = GenerateSQL::create(1);
    EXPECT_NE(dynamic_cast<GenerateSQLSQLite*>(gen.get()), nullptr);
    EXPECT_NE(dynamic_cast<GenerateSQLSQLite*>(GenerateSQL::create(7).get()), nullptr);
}

TEST_F(StorageTest, CreateFailureIsReportedAndAnsweredWithFalse)
{
    Connection c(folderPath());
    GenerateSQLSQLite gen;
    TableMaster t = makeTable("t", {{"a", 16, 0, true}}, {});
    EXPECT_TRUE(gen.createTable(t, c.db())) << "SQLite accepts an unknown declared type";
    EXPECT_TRUE(reports.texts().empty());

    // Creating the same table again fails; createTable reports SQLite's message and answers false
    // instead of throwing.
    EXPECT_FALSE(gen.createTable(t, c.db()));
    IndexMaster i("t", "t_1", false);
    i.addColumn("a");
    EXPECT_TRUE(gen.createIndex(i, c.db()));
    EXPECT_FALSE(gen.createIndex(i, c.db()));
    // Reports hold SQLite's text alone, with no operation name appended.
    ASSERT_EQ(reports.texts().size(), 2u);
    EXPECT_EQ(reports.texts()[0], "SQL logic error[1]: table t already exists");
    EXPECT_EQ(reports.texts()[1], "SQL logic error[1]: index t_1 already exists");
}

TEST_F(StorageTest, NewFolderDatabaseHasTheExactSchemaAndOnlyTheVersionRow)
{
    // A missing file and an empty file must both be built as new.
    for (bool zeroByteFile : {false, true}) {
        SCOPED_TRACE(zeroByteFile ? "zero-byte file" : "missing file");
        // Removes the file that the fixture or the previous round made.
        std::remove(folderPath().utf8_str());
        if (zeroByteFile) {
            ASSERT_TRUE(WriteTextFile(folderPath(), ""));
        }
        // The answer expected here is false, for a folder file that was just built.
        EXPECT_FALSE(checkFolderDatabase(TestFolderDb()));
        EXPECT_EQ(schemaOf(folderPath()), asStored(kFolderSchema));
        // The only row is the version written at build time.
        EXPECT_EQ(column(folderPath(), "SELECT key || '=' || value FROM pref"),
                  std::vector<wxString>{"version=101"});
        EXPECT_EQ(count(folderPath(), "SELECT count(*) FROM document"), 0);
        EXPECT_EQ(count(folderPath(), "SELECT count(*) FROM tag"), 0);
        EXPECT_EQ(count(folderPath(), "PRAGMA auto_vacuum"), 1) << "full auto-vacuum";
        EXPECT_TRUE(reports.texts().empty());
    }
}

TEST_F(StorageTest, NewAppDatabaseIsBuiltOnceThenLeftAlone)
{
    // The first check builds the file and answers true.
    EXPECT_TRUE(checkAppDatabase(TestAppDb()));
    EXPECT_EQ(schemaOf(appPath()), asStored(kAppSchema));
    EXPECT_EQ(column(appPath(), "SELECT key || '=' || value FROM pref"),
              std::vector<wxString>{"version=101"});
    EXPECT_EQ(count(appPath(), "SELECT count(*) FROM account"), 0);
    EXPECT_EQ(count(appPath(), "PRAGMA auto_vacuum"), 1);

    // The second check finds the file built, answers false and adds no rows or statements.
    EXPECT_FALSE(checkAppDatabase(TestAppDb()));
    EXPECT_EQ(schemaOf(appPath()), asStored(kAppSchema));
    EXPECT_EQ(count(appPath(), "SELECT count(*) FROM pref"), 1);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(StorageTest, StoredVersionIsRaisedButNeverLowered)
{
    const struct
    {
        const char* stored;
        const char* after;
    } cases[] = {
        {"100", "101"},    {"102", "102"},       {"101", "101"}, {"abc", "101"},
        {"", "101"},       {"101abc", "101abc"}, {" 99", "101"}, {"-5", "101"},
        {"+102", "+102"},  {"1000", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each round starts from a freshly built file.
        std::remove(appPath().utf8_str());
        ASSERT_TRUE(checkAppDatabase(TestAppDb()));
        {
            Connection conn(appPath());
            conn.db().ExecuteUpdate(wxString("UPDATE pref SET value='") + c.stored + "'");
            // A user row that the re-check must keep.
            conn.db().ExecuteUpdate("INSERT INTO account (name) VALUES ('kept')");
        }
        // The re-check finds the file built and answers false while it fixes the version.
        EXPECT_FALSE(checkAppDatabase(TestAppDb()));
        EXPECT_EQ(column(appPath(), "SELECT value FROM pref WHERE key='version'"),
                  std::vector<wxString>{c.after});
        EXPECT_EQ(schemaOf(appPath()), asStored(kAppSchema));
        EXPECT_EQ(count(appPath(), "SELECT count(*) FROM account"), 1);
    }
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(StorageTest, FileThatLostItsVersionRowIsRepairedAndKeepsItsData)
{
    checkFolderDatabase(TestFolderDb());
    {
        Connection c(folderPath());
        // Without its version row the file counts as not built, so the build runs again over the
        // existing tables.
        c.db().ExecuteUpdate("DELETE FROM pref");
        // A document that the rebuild must not lose.
        c.db().ExecuteUpdate("INSERT INTO document (name, tags) VALUES ('a.txt', '')");
    }
    EXPECT_FALSE(checkFolderDatabase(TestFolderDb()));
    EXPECT_EQ(column(folderPath(), "SELECT value FROM pref WHERE key='version'"),
              std::vector<wxString>{"101"});
    EXPECT_EQ(column(folderPath(), "SELECT name FROM document"), std::vector<wxString>{"a.txt"});
    EXPECT_EQ(schemaOf(folderPath()), asStored(kFolderSchema));
    // One report for every table and index that already existed (the links' index by
    // document is made only when missing, without a report).
    ASSERT_EQ(reports.texts().size(), kFolderSchema.size() - 1);
    EXPECT_EQ(reports.texts()[0], "SQL logic error[1]: table document already exists");
}

TEST_F(StorageTest, ExistingFolderDatabaseGetsTheLinksIndexByDocumentAtOpen)
{
    checkFolderDatabase(TestFolderDb());
    {
        // A file made before the index existed, with links in it.
        Connection c(folderPath());
        // Drops the index while keeping a link row.
        c.db().ExecuteUpdate("DROP INDEX tag_doc_2");
        c.db().ExecuteUpdate("INSERT INTO tag_doc (tag_id, doc_id) VALUES (1, 2)");
    }
    // The open check adds the missing index without a report and keeps the link.
    EXPECT_FALSE(checkFolderDatabase(TestFolderDb()));
    EXPECT_EQ(schemaOf(folderPath()), asStored(kFolderSchema));
    EXPECT_EQ(count(folderPath(), "SELECT count(*) FROM tag_doc"), 1);
    // Removing a document's links looks them up by the index, not by scanning every link.
    wxString plan;
    {
        Connection c(folderPath());
        // EXPLAIN QUERY PLAN returns one row per step, with the step's text in the detail column.
        wxSQLite3ResultSet r = c.db().ExecuteQuery("EXPLAIN QUERY PLAN DELETE FROM tag_doc WHERE doc_id = 2");
        while (r.NextRow())
            plan += r.GetAsString("detail") + "\n";
    }
    EXPECT_NE(plan.Find("tag_doc_2"), wxNOT_FOUND) << plan.utf8_string();
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(StorageTest, FileThatIsNotADatabaseIsNeitherBuiltNorChanged)
{
    // 4096 bytes of x carry no SQLite header, so the file is not a database.
    const std::string junk(4096, 'x');
    ASSERT_TRUE(WriteTextFile(appPath(), junk));
    // The check lets the wrapper's exception out and leaves the bytes untouched.
    EXPECT_THROW(checkAppDatabase(TestAppDb()), wxSQLite3Exception);
    EXPECT_EQ(ReadTextFile(appPath()), junk);
}

TEST_F(StorageTest, UnopenableFileThrowsTheWrappersException)
{
    // The folder file lies in a directory that does not exist.
    UseTestFolder(TestFolder().folderPath, dir.file("no/such/dir/Work.db"));
    // Here the bootstrap throws the wrapper's exception instead of reporting, unlike the data
    // layer's operations, which report and throw DBError.
    EXPECT_THROW(checkFolderDatabase(TestFolderDb()), wxSQLite3Exception);
}

TEST(VersionTest, VersionNumberIs101)
{
    // The version rows written by both bootstraps hold this number as text.
    static_assert(versionNumber == 101);
}
