// Documents and their tag text.
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/TagsText.h"
#include "storage/Transaction.h"
#include "tests/storage/FolderFixture.h"

#include <wx/filename.h>

using Names = std::vector<wxString>;

// Documents inserted as b, A, c come back as A, b, c, so the sort ignores case; the same result is
// expected through the folder handle and through the fixture's open connection.
TEST_F(FolderTest, FindAllSortsWithoutRegardToCase)
{
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
    for (const char* n : {"b", "A", "c"})
        addDoc(n);
    EXPECT_EQ(names(DocumentDAOBase::findAll(TestFolderDb())), (Names{"A", "b", "c"}));
    EXPECT_EQ(names(DocumentDAOBase::findAll(db())), (Names{"A", "b", "c"}));
}

TEST_F(FolderTest, InsertSetsFreshIdsThatAreNeverReused)
{
    DocumentDO a = addDoc("a.txt", "first");
    DocumentDO b = addDoc("b.txt");
    EXPECT_GT(a.getId(), 0);
    // Ids are handed out one after another, and insert writes the new id back into the record it
    // was given.
    EXPECT_EQ(b.getId(), a.getId() + 1);
    // With a at 1 and b at 2, removing b and then inserting c yields 3, not 2: a freed id is never
    // handed out again.
    EXPECT_TRUE(DocumentDAOBase::remove(b, TestFolderDb()));
    DocumentDO c(0, "c.txt", "", "");
    EXPECT_TRUE(DocumentDAOBase::insert(c, TestFolderDb()));
    EXPECT_EQ(c.getId(), b.getId() + 1);

    const DocumentDO back = DocumentDAOBase::findByPrimaryKey(a.getId(), TestFolderDb());
    EXPECT_EQ(back.getId(), a.getId());
    EXPECT_EQ(back.getName(), "a.txt");
    EXPECT_EQ(back.getDescription(), "first");
    // A document added without tags reads back with empty tags.
    EXPECT_EQ(back.getTags(), "");
}

TEST_F(FolderTest, EmptyTagsAreStoredAsEmptyTextNotNull)
{
    DocumentDO d = addDoc("a.txt");
    // The tag text is stored as '' rather than NULL, so an equality test against '' finds the row.
    EXPECT_EQ(count(folderPath(), "SELECT count(*) FROM document WHERE tags = ''"), 1);
    d.setTags("x");
    d.setDescription("");
    // Update works through either handle, and both changes land on the same row.
    EXPECT_TRUE(DocumentDAOBase::update(d, db()));
    d.setTags("");
    EXPECT_TRUE(DocumentDAOBase::update(d, TestFolderDb()));
    // After the second update, both the tags and the emptied description are stored as empty text.
    EXPECT_EQ(count(folderPath(), "SELECT count(*) FROM document WHERE tags = '' AND description = ''"), 1);
    // Updating an id that has no row answers true, inserts nothing and reports nothing, so the row
    // count stays at 1.
    EXPECT_TRUE(DocumentDAOBase::update(DocumentDO(999, "ghost", "", ""), TestFolderDb()));
    EXPECT_EQ(count(folderPath(), "SELECT count(*) FROM document"), 1);
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(FolderTest, SingleDocumentLookups)
{
    // The apostrophe in the name must be matched as text rather than ending a quoted literal.
    const DocumentDO quote = addDoc("Bob's notes.txt");
    addDoc("Readme");
    EXPECT_EQ(DocumentDAOBase::findByName("Bob's notes.txt", TestFolderDb()).getId(), quote.getId());
    EXPECT_EQ(DocumentDAOBase::findByName("Bob's notes.txt", db()).getId(), quote.getId());
    // Lookup by name is exact: a case difference or an injected OR clause finds nothing and throws
    // DBNotFound.
    for (const wxString missing : {"readme", "bob's notes.txt", "x' OR '1'='1"})
        EXPECT_THROW(DocumentDAOBase::findByName(missing, TestFolderDb()), DBNotFound) << missing.utf8_string();
    try {
        // An unknown primary key throws DBNotFound with a fixed message.
        DocumentDAOBase::findByPrimaryKey(999, db());
        FAIL() << "no exception";
    } catch (const DBNotFound& e) {
        EXPECT_EQ(e.getMessage(), "Data not found.");
    }
    // An empty clause matches both documents; with more than one row findOne gives a default
    // record with id 0 and an empty name, without throwing or reporting.
    const DocumentDO several = DocumentDAOBase::findOne("", db());
    EXPECT_EQ(several.getId(), 0);
    EXPECT_EQ(several.getName(), "");
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(FolderTest, SearchMatchesNameOrDescriptionAndTreatsTheTextAsData)
{
    addDoc("Notes.txt");
    addDoc("plan.odt", "NOTE for later");
    addDoc("Bob's list");
    addDoc("50% off");
    addDoc("other", "nothing");
    // Each search text with the names it must find, listed in case-insensitive name order.
    const struct
    {
        const char* text;
        Names found;
    } cases[] = {
        {"note", {"Notes.txt", "plan.odt"}},
        {"'s l", {"Bob's list"}},
        {"' OR 1=1 --", {}},
        {"x' OR 'a' LIKE '", {}},
        {"", {"50% off", "Bob's list", "Notes.txt", "other", "plan.odt"}},
        {"%", {"50% off", "Bob's list", "Notes.txt", "other", "plan.odt"}},
        {"0_", {"50% off"}},
    };
    // "note" finds Notes.txt by name and plan.odt by its description NOTE, so matching ignores
    // case; quote-laden texts match nothing instead of widening the query, while % and _ still act
    // as LIKE wildcards, so "0_" matches the "0%" inside "50% off".
    for (const auto& c : cases) {
        EXPECT_EQ(names(DocumentDAOBase::search(c.text, TestFolderDb())), c.found) << c.text;
        EXPECT_EQ(names(DocumentDAOBase::search(c.text, db())), c.found) << c.text;
    }
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(FolderTest, DocumentsOfATag)
{
    TagDO t = addTag("t"), other = addTag("other");
    // b is linked to two tags but must appear only once, and untagged must not appear at all.
    DocumentDO c = addDoc("c"), a = addDoc("A"), b = addDoc("b");
    addDoc("untagged");
    link(t, c);
    link(t, a);
    link(other, b);
    link(t, b);
    // The sorted lookup orders by name without regard to case.
    EXPECT_EQ(names(DocumentDAOBase::findByTagSortByName(t.getId(), TestFolderDb())), (Names{"A", "b", "c"}));
    const auto sorted = DocumentDAOBase::findByTagSortByName(t.getId(), db());
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].getId(), a.getId());
    // findByTag gives no promised order, so its names are sorted here before comparing.
    Names unsorted = names(DocumentDAOBase::findByTag(t.getId(), TestFolderDb()));
    std::sort(unsorted.begin(), unsorted.end());
    EXPECT_EQ(unsorted, (Names{"A", "b", "c"}));
    // An unknown tag id gives an empty list.
    EXPECT_TRUE(DocumentDAOBase::findByTag(999, TestFolderDb()).empty());
}

TEST_F(FolderTest, RemovingADocumentLeavesItsLinks)
{
    TagDO t = addTag("t");
    DocumentDO d = addDoc("a");
    link(t, d);
    // Removing the document deletes its row only; its tag_doc link is still found by the
    // document's id.
    EXPECT_TRUE(DocumentDAOBase::remove(d, db()));
    EXPECT_THROW(DocumentDAOBase::findByPrimaryKey(d.getId(), TestFolderDb()), DBNotFound);
    EXPECT_EQ(TagDocDAO::findByType(d.getId(), TestFolderDb()).size(), 1u);
}

TEST_F(FolderTest, MissingDocumentTableIsReportedOncePerLookup)
{
    // Dropping the table makes every later statement on it fail with a SQLite error.
    db().ExecuteUpdate("DROP TABLE document");
    // Reads answer with an empty list or a default record, while insert, update and remove throw
    // DBError; each failing call adds exactly one report.
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
    EXPECT_TRUE(DocumentDAOBase::search("x", TestFolderDb()).empty());
    EXPECT_TRUE(DocumentDAOBase::findByTagSortByName(1, TestFolderDb()).empty());
    const DocumentDO one = DocumentDAOBase::findByPrimaryKey(1, TestFolderDb());
    EXPECT_EQ(one.getId(), 0);
    EXPECT_EQ(one.getName(), "");
    DocumentDO d(0, "a", "", "");
    EXPECT_THROW(DocumentDAOBase::insert(d, TestFolderDb()), DBError);
    EXPECT_THROW(DocumentDAOBase::update(d, db()), DBError);
    EXPECT_THROW(DocumentDAOBase::remove(d, TestFolderDb()), DBError);
    // Each report names the inner operation, so findAll reports as findMany and findByPrimaryKey
    // as findOne.
    const wxString e = "SQL logic error[1]: no such table: document on DocumentDAOBase::";
    EXPECT_EQ(reports.texts(), (Names{e + "findMany", e + "search", e + "findByTagSortByName",
                                      e + "findOne", e + "insert", e + "update", e + "remove"}));
}

TEST_F(StorageTest, UnopenableFolderFileFailsTheOperation)
{
    // The folder file lies in a directory that does not exist, so it cannot be opened.
    UseTestFolder(TestFolder().folderPath, dir.file("missing/Work.db"));
    EXPECT_TRUE(DocumentDAOBase::findAll(TestFolderDb()).empty());
    // tagsText also answers with empty text instead of throwing.
    EXPECT_EQ(tagsText(1, TestFolderDb()), "");
    DocumentDO d;
    EXPECT_THROW(DocumentDAOBase::insert(d, TestFolderDb()), DBError);
    // One message that names the file, not one per operation; the file is not made.
    ASSERT_EQ(reports.texts().size(), 1u);
    EXPECT_TRUE(reports.texts()[0].Contains(dir.file("missing/Work.db"))) << reports.texts()[0];
    EXPECT_FALSE(wxFileName::Exists(dir.file("missing/Work.db")));
}

TEST_F(FolderTest, TagsTextSortsUpperCaseFirstAndJoinsWithCommas)
{
    DocumentDO d = addDoc("a"), bare = addDoc("bare");
    for (const char* n : {"beta", "alpha", "Alpha"})
        link(addTag(n), d);
    // Upper case sorts before lower case, so Alpha precedes alpha, and the names are joined by
    // bare commas.
    EXPECT_EQ(tagsText(d.getId(), TestFolderDb()), "Alpha,alpha,beta");
    EXPECT_EQ(tagsText(d.getId(), db()), "Alpha,alpha,beta");
    // A document without links gives empty text.
    EXPECT_EQ(tagsText(bare.getId(), TestFolderDb()), "");

    // A link whose tag is gone names nothing.
    db().ExecuteUpdate("DELETE FROM tag WHERE name='alpha'");
    // The alpha link remains in tag_doc but is skipped, leaving no empty entry between commas.
    EXPECT_EQ(tagsText(d.getId(), db()), "Alpha,beta");
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(FolderTest, TagsTextReadsWhileAnotherConnectionHoldsAWriteTransaction)
{
    DocumentDO d = addDoc("a");
    link(addTag("kept"), d);
    // The guard keeps this write transaction open until the end of the test, when it rolls back
    // uncommitted.
    Transaction tx(db());
    link(addTag("pending"), d);
    // The connection that made the link sees it before commit.
    EXPECT_EQ(tagsText(d.getId(), db()), "kept,pending");
    // Reading through the other handle must return while this write lock is held.
    EXPECT_EQ(tagsText(d.getId(), TestFolderDb()), "kept") << "the other connection sees committed data only";
}
