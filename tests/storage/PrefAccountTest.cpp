// Records, the three exception types, preferences and folder records, the connection and the
// transaction guard.
#include "storage/AccountDAOBase.h"
#include "storage/Bootstrap.h"
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DatabaseTrouble.h"
#include "storage/DocumentDO.h"
#include "storage/PrefDAO.h"
#include "storage/Savepoint.h"
#include "storage/Transaction.h"
#include "tests/storage/StorageFixture.h"

#include <string>
#include <thread>
#include <type_traits>

#include <unistd.h>

namespace {

// Fixture for the application database: builds its schema, then opens one connection for the test
// to write through.
class AppTest : public StorageTest
{
protected:
    AppTest()
    {
        checkAppDatabase(TestAppDb());
        conn = std::make_unique<Connection>(appPath());
    }
    wxSQLite3Database& db() { return conn->db(); }
    std::unique_ptr<Connection> conn;
};

// Every field holds a value that differs from the default, including a negative pos_x, so a column
// that is dropped or swapped shows up in a round trip; insert replaces the id of 0.
AccountDO fullAccount()
{
    return AccountDO(0, "Work", "e@p", "up", "pp", "hp", 110, true, false, "e@s", "us", "ps", "hs",
                     25, false, true, 1, 2, 3, "cp", -10, 20, 800, 570);
}

// Compares every field except the id, which callers check on their own when it matters.
void expectSameFields(const AccountDO& a, const AccountDO& b)
{
    EXPECT_EQ(a.getName(), b.getName());
    EXPECT_EQ(a.getEmailPop(), b.getEmailPop());
    EXPECT_EQ(a.getUsernamePop(), b.getUsernamePop());
    EXPECT_EQ(a.getPasswordPop(), b.getPasswordPop());
    EXPECT_EQ(a.getHostPop(), b.getHostPop());
    EXPECT_EQ(a.getPortPop(), b.getPortPop());
    EXPECT_EQ(a.getSslPop(), b.getSslPop());
    EXPECT_EQ(a.getResend(), b.getResend());
    EXPECT_EQ(a.getEmailSmtp(), b.getEmailSmtp());
    EXPECT_EQ(a.getUsernameSmtp(), b.getUsernameSmtp());
    EXPECT_EQ(a.getPasswordSmtp(), b.getPasswordSmtp());
    EXPECT_EQ(a.getHostSmtp(), b.getHostSmtp());
    EXPECT_EQ(a.getPortSmtp(), b.getPortSmtp());
    EXPECT_EQ(a.getSslSmtp(), b.getSslSmtp());
    EXPECT_EQ(a.getRequiresAuthentication(), b.getRequiresAuthentication());
    EXPECT_EQ(a.getMaxSize(), b.getMaxSize());
    EXPECT_EQ(a.getMaxFilesize(), b.getMaxFilesize());
    EXPECT_EQ(a.getMaxFile(), b.getMaxFile());
    EXPECT_EQ(a.getCryptPw(), b.getCryptPw());
    EXPECT_EQ(a.getPosX(), b.getPosX());
    EXPECT_EQ(a.getPosY(), b.getPosY());
    EXPECT_EQ(a.getWidth(), b.getWidth());
    EXPECT_EQ(a.getHeight(), b.getHeight());
}

} // namespace

TEST(ExceptionTest, TheThreeTypesAreUnrelated)
{
    // No type derives from another, so a handler for one never catches the others.
    static_assert(!std::is_base_of_v<DBError, DBNotFound> && !std::is_base_of_v<DBError, DBDupEntry>);
    static_assert(!std::is_base_of_v<DBNotFound, DBError> && !std::is_base_of_v<DBNotFound, DBDupEntry>);
    static_assert(!std::is_base_of_v<DBDupEntry, DBError> && !std::is_base_of_v<DBDupEntry, DBNotFound>);
    // Throws the given exception inside a try that only catches DBError; true means it got past
    // that handler and kept its message.
    auto throwsPastDBError = [](auto thrown) {
        try {
            try {
                throw thrown;
            } catch (const DBError&) {
                return false;
            }
        } catch (const decltype(thrown)& e) {
            return e.getMessage() == "m";
        }
    };
    EXPECT_TRUE(throwsPastDBError(DBNotFound("m")));
    EXPECT_TRUE(throwsPastDBError(DBDupEntry("m")));
}

TEST(DataObjectTest, DefaultAccountIsAllEmptyZeroAndFalse)
{
    AccountDO a;
    expectSameFields(a, AccountDO(0, "", "", "", "", "", 0, false, false, "", "", "", "", 0, false,
                                  false, 0, 0, 0, "", 0, 0, 0, 0));
    EXPECT_EQ(a.getId(), 0);
    DocumentDO d;
    EXPECT_EQ(d.getId(), 0);
    EXPECT_TRUE(d.getName().empty() && d.getDescription().empty() && d.getTags().empty());
}

TEST_F(AppTest, SetValueInsertsThenReplacesAndKeepsOneRow)
{
    // The key with an apostrophe checks that keys are passed as data; each key starts absent, is
    // inserted by setValue and is then overwritten in place.
    for (const wxString key : {"exclude", "it's"}) {
        EXPECT_THROW(PrefDAO::findByPrimaryKey(key, db()), DBNotFound);
        PrefDAO::setValue(key, "exe", db());
        EXPECT_EQ(PrefDAO::findByPrimaryKey(key, db()).getValue(), "exe");
        // Longer than the VARCHAR(10) that the pref value column declares; SQLite does not enforce
        // that length, so the value comes back whole.
        const wxString longPath = "/home/user/Documents/Kestrelmoor with a rather long name";
        PrefDAO::setValue(key, longPath, db());
        EXPECT_EQ(PrefDAO::findByPrimaryKey(key, db()).getValue(), longPath);
    }
    // Three rows: the bootstrap's version row plus one per key, so the second setValue replaced
    // its row rather than adding one.
    EXPECT_EQ(count(appPath(), "SELECT count(*) FROM pref"), 3);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(AppTest, PrefLookupErrorsReachTheCallerUnreported)
{
    // A missing key throws DBNotFound with the fixed message, as the other lookups do.
    try {
        PrefDAO::findByPrimaryKey("missing", db());
        FAIL() << "no exception";
    } catch (const DBNotFound& e) {
        EXPECT_EQ(e.getMessage(), "Data not found.");
    }
    db().ExecuteUpdate("DROP TABLE pref");
    // Without the table, the wrapper's own exception escapes unchanged instead of becoming
    // DBError, and unlike the account and document lookups nothing is reported.
    EXPECT_THROW(PrefDAO::findByPrimaryKey("version", db()), wxSQLite3Exception);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(AppTest, DuplicateKeyIsDBDupEntryWithoutReport)
{
    try {
        // The bootstrap already wrote a version row, so a second insert of that key violates the
        // primary key.
        PrefDAO::insert(PrefDO("version", "5"), db());
        FAIL() << "no exception";
    } catch (const DBDupEntry& e) {
        EXPECT_TRUE(e.getMessage().Contains("UNIQUE constraint failed: pref.key")) << e.getMessage();
    }
    EXPECT_TRUE(reports.texts().empty());
    // The failed insert left the stored version 101 in place.
    EXPECT_EQ(PrefDAO::findByPrimaryKey("version", db()).getValue(), "101");
}

TEST_F(AppTest, UpdateOfMissingKeyChangesNothing)
{
    // Updating an absent key answers true and inserts nothing, leaving only the version row.
    EXPECT_TRUE(PrefDAO::update(PrefDO("nothere", "x"), db()));
    EXPECT_EQ(count(appPath(), "SELECT count(*) FROM pref"), 1);
}

TEST_F(AppTest, DatesAreStoredAsMonthDayYear)
{
    const wxDateTime def(5, wxDateTime::Mar, 2024);
    // With the store flag false, the default is returned but not written.
    EXPECT_EQ(PrefDAO::getDate("lastChecked", def, false, db()), def);
    EXPECT_THROW(PrefDAO::findByPrimaryKey("lastChecked", db()), DBNotFound);

    // With the flag true, the default is written in MM/DD/YY form, so 5 March 2024 becomes
    // 03/05/24.
    EXPECT_EQ(PrefDAO::getDate("lastChecked", def, true, db()), def);
    EXPECT_EQ(PrefDAO::findByPrimaryKey("lastChecked", db()).getValue(), "03/05/24");
    const wxDateTime other(1, wxDateTime::Jan, 2000);
    // Once a date is stored, a later default is ignored and the stored date comes back.
    EXPECT_TRUE(PrefDAO::getDate("lastChecked", other, true, db()).IsSameDate(def));

    // 31 December 2029 is stored as 12/31/29, and its two-digit year reads back as 2029.
    PrefDAO::setDate("lastChecked", wxDateTime(31, wxDateTime::Dec, 2029), db());
    EXPECT_EQ(PrefDAO::findByPrimaryKey("lastChecked", db()).getValue(), "12/31/29");
    EXPECT_TRUE(PrefDAO::getDate("lastChecked", def, true, db())
                    .IsSameDate(wxDateTime(31, wxDateTime::Dec, 2029)));
}

TEST_F(AppTest, MalformedStoredDateGivesDefaultAndStaysAsItWas)
{
    const wxDateTime def(5, wxDateTime::Mar, 2024);
    // Empty text, other date formats, trailing text and an impossible month 13 all count as
    // unreadable.
    for (const wxString stored : {"", "garbage", "2024-03-05", "03/05/24 junk", "13/40/24"}) {
        SCOPED_TRACE(stored.utf8_string());
        PrefDAO::setValue("lastChecked", stored, db());
        // An unreadable value gives the default even with the store flag set, and it is not
        // overwritten.
        EXPECT_EQ(PrefDAO::getDate("lastChecked", def, true, db()), def);
        EXPECT_EQ(PrefDAO::findByPrimaryKey("lastChecked", db()).getValue(), stored);
    }
}

TEST_F(AppTest, AccountRoundTripsEveryField)
{
    AccountDO a = fullAccount();
    // insert answers true and writes the new id into a.
    EXPECT_TRUE(AccountDAOBase::insert(a, db()));
    EXPECT_GT(a.getId(), 0);
    const AccountDO back = AccountDAOBase::findByPrimaryKey(a.getId(), db());
    EXPECT_EQ(back.getId(), a.getId());
    expectSameFields(back, a);

    // Changes a number, a size and a flag, then updates through the other handle and reads back
    // through it.
    AccountDO moved = back;
    moved.setPosX(5);
    moved.setWidth(1024);
    moved.setSslPop(false);
    EXPECT_TRUE(AccountDAOBase::update(moved, TestAppDb()));
    expectSameFields(AccountDAOBase::findByPrimaryKey(a.getId(), TestAppDb()), moved);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(AppTest, NewFolderRecordHasNoGeometry)
{
    // An account given only a name keeps every other field at its default after the round trip,
    // window position and size included.
    AccountDO a;
    a.setName("Home");
    EXPECT_TRUE(AccountDAOBase::insert(a, TestAppDb()));
    AccountDO second;
    second.setName("Other");
    AccountDAOBase::insert(second, TestAppDb());
    // Ids follow each other.
    EXPECT_EQ(second.getId(), a.getId() + 1);
    const AccountDO back = AccountDAOBase::findByName("Home", TestAppDb());
    EXPECT_EQ(back.getId(), a.getId());
    expectSameFields(back, a);
}

TEST_F(AppTest, FindAllSortsWithoutRegardToCase)
{
    EXPECT_TRUE(AccountDAOBase::findAll(TestAppDb()).empty());
    // Inserted as beta, Alpha, gamma; the list must come back ordered without regard to case.
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        AccountDO a;
        a.setName(name);
        AccountDAOBase::insert(a, TestAppDb());
    }
    std::vector<wxString> names;
    for (const AccountDO& a : AccountDAOBase::findAll(TestAppDb()))
        names.push_back(a.getName());
    EXPECT_EQ(names, (std::vector<wxString>{"Alpha", "beta", "gamma"}));
}

TEST_F(AppTest, FindByNameIsExactAndTakesAnyText)
{
    // Each name goes in and is found again exactly, quotes and all.
    for (const char* name : {"Bob's files", "x' OR '1'='1"}) {
        AccountDO a;
        a.setName(name);
        AccountDAOBase::insert(a, TestAppDb());
        EXPECT_EQ(AccountDAOBase::findByName(name, TestAppDb()).getId(), a.getId()) << name;
    }
    // A case difference or an altered OR clause finds nothing, so the text is compared rather than
    // run.
    EXPECT_THROW(AccountDAOBase::findByName("bob's files", TestAppDb()), DBNotFound);
    EXPECT_THROW(AccountDAOBase::findByName("x' OR 'a'='a", TestAppDb()), DBNotFound);
    EXPECT_THROW(AccountDAOBase::findByPrimaryKey(999, TestAppDb()), DBNotFound);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(AppTest, FindOneWithSeveralRowsGivesADefaultRecord)
{
    for (int i = 0; i < 2; ++i) {
        AccountDO a = fullAccount();
        AccountDAOBase::insert(a, db());
    }
    // findOne takes the text after the table as a clause; both copies of the full account match,
    // so the answer is a default record with id 0.
    const AccountDO one = AccountDAOBase::findOne("WHERE name='Work'", db());
    EXPECT_EQ(one.getId(), 0);
    expectSameFields(one, AccountDO());
}

TEST_F(AppTest, FailuresAreReportedWithTheOperationName)
{
    db().ExecuteUpdate("DROP TABLE account");
    // After the table is gone, reads answer with an empty list or a default record, and only
    // insert throws.
    EXPECT_TRUE(AccountDAOBase::findAll(TestAppDb()).empty());
    EXPECT_EQ(AccountDAOBase::findByPrimaryKey(3, TestAppDb()).getId(), 0);
    AccountDO a;
    a.setName("x");
    try {
        AccountDAOBase::insert(a, TestAppDb());
        FAIL() << "no exception";
    } catch (const DBError& e) {
        // The thrown message is SQLite's text without the operation name, which appears only in
        // the report.
        EXPECT_EQ(e.getMessage(), "SQL logic error[1]: no such table: account");
    }
    // One report per failed call, in call order, each ending with the operation that ran the
    // statement: findAll runs as findMany and findByPrimaryKey as findOne.
    EXPECT_EQ(reports.texts(),
              (std::vector<wxString>{"SQL logic error[1]: no such table: account on AccountDAOBase::findMany",
                                     "SQL logic error[1]: no such table: account on AccountDAOBase::findOne",
                                     "SQL logic error[1]: no such table: account on AccountDAOBase::insert"}));
}

TEST_F(StorageTest, UnopenableFileFailsTheOperationNotTheProgram)
{
    // Points the application database at a file in a directory that does not exist.
    StorageContext::setAppDatabasePath(dir.file("no/such/dir/app.dat"));
    EXPECT_TRUE(AccountDAOBase::findAll(TestAppDb()).empty());
    AccountDO a;
    // Reading gives an empty list, while inserting throws DBError.
    EXPECT_THROW(AccountDAOBase::insert(a, TestAppDb()), DBError);
    // One message that names the file, not one per operation.
    ASSERT_EQ(reports.texts().size(), 1u);
    EXPECT_TRUE(reports.texts()[0].Contains(dir.file("no/such/dir/app.dat"))) << reports.texts()[0];
}

TEST_F(AppTest, TransactionRollsBackUnlessCommitted)
{
    {
        // Leaving the scope without commit rolls the write back.
        Transaction tx(db());
        PrefDAO::setValue("a", "1", db());
    }
    EXPECT_THROW(PrefDAO::findByPrimaryKey("a", db()), DBNotFound);
    {
        Transaction tx(db());
        PrefDAO::setValue("a", "1", db());
        tx.commit();
    }
    EXPECT_EQ(PrefDAO::findByPrimaryKey("a", db()).getValue(), "1");
    {
        // Ended behind the guard's back: its destructor must stay quiet.
        Transaction tx(db());
        // Ends the transaction on the connection directly, so the guard's destructor finds none to
        // roll back.
        db().Rollback();
    }
    // The connection is back in autocommit mode, so no transaction is left open.
    EXPECT_TRUE(db().GetAutoCommit());
    try {
        Transaction tx(db());
        PrefDAO::setValue("b", "2", db());
        // Unwinding through the guard rolls back just as leaving its scope does.
        throw DBError("abandoned");
    } catch (const DBError&) {
    }
    EXPECT_THROW(PrefDAO::findByPrimaryKey("b", db()), DBNotFound);
}

TEST_F(AppTest, SavepointUndoesOnlyItsOwnStatementsUnlessReleased)
{
    // Reads a pref value, giving "-" when the key is absent.
    auto value = [&](const char* key) -> wxString {
        try {
            return PrefDAO::findByPrimaryKey(key, db()).getValue();
        } catch (const DBNotFound&) {
            return "-";
        }
    };
    {
        Transaction tx(db());
        PrefDAO::setValue("before", "1", db());
        try {
            // A savepoint left by an exception rolls back only its own statements; the outer
            // transaction and "before" survive.
            Savepoint sp(db(), "sp");
            PrefDAO::setValue("thrown", "1", db());
            throw DBError("abandoned");
        } catch (const DBError&) {
        }
        {
            // Each savepoint reuses the name sp, which works because the one before it has already
            // ended.
            Savepoint sp(db(), "sp");
            PrefDAO::setValue("undone", "1", db());
            // An explicit rollback undoes the write of undone while the transaction goes on.
            sp.rollback();
        }
        {
            Savepoint sp(db(), "sp");
            PrefDAO::setValue("kept", "1", db());
            // Release keeps kept inside the transaction, to be committed with it.
            sp.release();
        }
        EXPECT_FALSE(db().GetAutoCommit()) << "the transaction goes on";
        tx.commit();
    }
    EXPECT_EQ(value("before"), "1");
    EXPECT_EQ(value("thrown"), "-");
    EXPECT_EQ(value("undone"), "-");
    EXPECT_EQ(value("kept"), "1");
    {
        // The whole transaction rolled back behind the guard's back: its destructor stays quiet.
        Transaction tx(db());
        // The open savepoint goes with the rollback of the whole transaction, so neither guard has
        // anything left to end.
        Savepoint sp(db(), "sp");
        db().Rollback();
    }
    EXPECT_TRUE(db().GetAutoCommit());
}

namespace {

// How many file descriptors of this process have the file open.
int openCount(const wxString& path)
{
    // Scans descriptors 0 to 1023 on Linux through /proc/self/fd, whose links name each open
    // file's path; readlink does not end the text with a null, so only len bytes are compared, and
    // the buffer keeps one byte spare. A descriptor at 1024 or above, or a path given in another
    // form than the kernel's, is not counted.
    int n = 0;
    char target[4096];
    for (int fd = 0; fd < 1024; ++fd) {
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t len = ::readlink(link.c_str(), target, sizeof target - 1);
        if (len > 0 && std::string(target, len) == path.utf8_string())
            ++n;
    }
    return n;
}

} // namespace

// While a Keep holds app.dat open, the data layer's reads and writes use that one connection
// instead of opening the file each time; a transaction a borrowed connection leaves open is
// rolled back; another thread still opens its own.
TEST_F(AppTest, KeptConnectionServesEveryOpenOnItsThread)
{
    // Closes the fixture's connection so that the count starts from zero.
    conn.reset();
    ASSERT_EQ(openCount(appPath()), 0);
    {
        Connection::Keep keep(appPath());
        // The Keep itself holds the file open once.
        EXPECT_EQ(openCount(appPath()), 1);
        {
            Connection c(appPath());
            // A Connection opened on the same thread borrows the kept one instead of opening the
            // file again.
            EXPECT_EQ(openCount(appPath()), 1);
            // This write commits at once, since no transaction is open yet.
            PrefDAO::setValue("k", "v", c.db());
            // This transaction is still open when c goes out of scope, and the borrowed connection
            // rolls it back.
            c.db().Begin();
            PrefDAO::setValue("k", "left in a transaction", c.db());
        }
        Connection again(appPath());
        // Only the committed value survives.
        EXPECT_EQ(PrefDAO::findByPrimaryKey("k", again.db()).getValue(), "v");
        // Calls through the app database handle use the kept connection too, so the count stays at
        // 1.
        EXPECT_EQ(AccountDAOBase::findAll(TestAppDb()).size(), 0u);
        EXPECT_EQ(openCount(appPath()), 1);

        int seenByOtherThread = 0;
        std::thread other([&] {
            Connection c(appPath());
            seenByOtherThread = openCount(appPath());
        });
        other.join();
        // The other thread opened the file for itself, alongside the kept descriptor.
        EXPECT_EQ(seenByOtherThread, 2);
    }
    // Ending the Keep closes the file.
    EXPECT_EQ(openCount(appPath()), 0);
    Connection after(appPath());
    // The committed write is on disk.
    EXPECT_EQ(PrefDAO::findByPrimaryKey("k", after.db()).getValue(), "v");
}

// SQLite knows a file reached through a link by its target; failures and problems of the file
// go by the name the program opened it with, whichever folder it belongs to.
TEST_F(StorageTest, AFileOpenedThroughALinkKeepsTheNameItWasOpenedBy)
{
    const wxString real = dir.file("real.db");
    const wxString link = dir.file("link.db");
    // Builds a real folder database and a symbolic link that points at it.
    checkFolderDatabase(real);
    ASSERT_EQ(0, ::symlink(real.fn_str(), link.fn_str()));
    {
        Connection viaLink(link);
        // Each Connection gives back the path it was opened with, whether link or target.
        EXPECT_EQ(databasePathOf(viaLink.db()), link);
        Connection direct(real);
        EXPECT_EQ(databasePathOf(direct.db()), real);
    }
    // A connection made elsewhere has only SQLite's name.
    wxSQLite3Database plain;
    plain.Open(link);
    EXPECT_NE(databasePathOf(plain), link);
}
