// Tags and tag links.
#include "storage/DBDupEntry.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "tests/storage/FolderFixture.h"

using Names = std::vector<wxString>;

// Inserting an existing name throws DBDupEntry without a report, while a name that differs only in
// case makes a new tag. Insert writes the new id into the object.
TEST_F(FolderTest, TagNamesAreUniqueCaseSensitively)
{
    TagDO work = addTag("work");
    EXPECT_GT(work.getId(), 0);
    TagDO dup(0, "work");
    try {
        TagDAO::insert(dup, db());
        FAIL() << "no exception";
    } catch (const DBDupEntry& e) {
        // The message is SQLite's text, then its extended code in brackets (2067 is a UNIQUE
        // violation), then the detail.
        EXPECT_EQ(e.getMessage(), "constraint failed[2067]: UNIQUE constraint failed: tag.name");
    }
    EXPECT_TRUE(reports.texts().empty()) << "a duplicate is not reported";
    TagDO upper(0, "Work");
    EXPECT_TRUE(TagDAO::insert(upper, TestFolderDb()));
    EXPECT_EQ(upper.getId(), work.getId() + 1);
    // Both tags are listed, the older one first.
    EXPECT_EQ(names(TagDAO::findByAll(TestFolderDb())), (Names{"work", "Work"}));
}

// An update that hits the unique name throws the base DBError and, unlike a duplicate insert, is
// reported with the method's name appended. The same object can still be updated afterwards.
TEST_F(FolderTest, RenamingOntoAnotherTagsNameIsAReportedDBError)
{
    addTag("a");
    TagDO b = addTag("b");
    b.setName("a");
    EXPECT_THROW(TagDAO::update(b, TestFolderDb()), DBError);
    EXPECT_EQ(reports.texts(),
              Names{"constraint failed[2067]: UNIQUE constraint failed: tag.name on TagDAO::update"});
    b.setName("c");
    EXPECT_TRUE(TagDAO::update(b, TestFolderDb()));
    EXPECT_EQ(TagDAO::findByPrimaryKey(b.getId(), TestFolderDb()).getName(), "c");
}

TEST_F(FolderTest, TagLookups)
{
    EXPECT_TRUE(TagDAO::findByAll(TestFolderDb()).empty());
    TagDO quote = addTag("Bob's");
    addTag("beta");
    addTag("Alpha");
    EXPECT_EQ(names(TagDAO::findByAll(TestFolderDb())), (Names{"Alpha", "beta", "Bob's"}));

    EXPECT_EQ(TagDAO::findByName("Bob's", TestFolderDb()).getId(), quote.getId());
    // Both the database path and the fixture's open connection are accepted as the database
    // argument.
    EXPECT_EQ(TagDAO::findByName("Bob's", db()).getId(), quote.getId());
    // Matching is exact and case-sensitive, and a quote or query-like text is looked up as a plain
    // name, so none of these finds a row.
    for (const wxString missing : {"bob's", "x' OR '1'='1", ""})
        EXPECT_THROW(TagDAO::findByName(missing, db()), DBNotFound) << missing.utf8_string();

    const TagDO byId = TagDAO::findByPrimaryKey(quote.getId(), db());
    EXPECT_EQ(byId.getId(), quote.getId());
    EXPECT_EQ(byId.getName(), "Bob's");
    try {
        TagDAO::findByPrimaryKey(999, TestFolderDb());
        FAIL() << "no exception";
    } catch (const DBNotFound& e) {
        // A failed lookup throws DBNotFound with this fixed text and is not reported.
        EXPECT_EQ(e.getMessage(), "Data not found.");
    }
    EXPECT_TRUE(reports.texts().empty());
}

// With the table gone, no lookup throws. Each reports its error once, in call order, and returns
// what it already has: an empty list, the asked id with no name, or id 0 with the asked name.
TEST_F(FolderTest, TagLookupFailuresGiveWhatTheyHave)
{
    db().ExecuteUpdate("DROP TABLE tag");
    EXPECT_TRUE(TagDAO::findByAll(TestFolderDb()).empty());
    const TagDO byId = TagDAO::findByPrimaryKey(7, TestFolderDb());
    EXPECT_EQ(byId.getId(), 7);
    EXPECT_EQ(byId.getName(), "");
    const TagDO byName = TagDAO::findByName("x", TestFolderDb());
    EXPECT_EQ(byName.getId(), 0);
    EXPECT_EQ(byName.getName(), "x");
    EXPECT_EQ(reports.texts(), (Names{"SQL logic error[1]: no such table: tag on TagDAO::findByAll",
                                      "SQL logic error[1]: no such table: tag on TagDAO::findByPrimaryKey",
                                      "SQL logic error[1]: no such table: tag on TagDAO::findByName"}));
}

// Removing a tag does not cascade. The link row remains, and findByType, keyed by the document id,
// still finds it.
TEST_F(FolderTest, RemovingATagLeavesItsLinks)
{
    TagDO t = addTag("t");
    DocumentDO d = addDoc("a.txt");
    link(t, d);
    EXPECT_TRUE(TagDAO::remove(t, TestFolderDb()));
    EXPECT_THROW(TagDAO::findByPrimaryKey(t.getId(), TestFolderDb()), DBNotFound);
    EXPECT_EQ(TagDocDAO::findByType(d.getId(), TestFolderDb()).size(), 1u);
}

TEST_F(FolderTest, LinksExistOnce)
{
    TagDO t = addTag("t");
    DocumentDO d = addDoc("a.txt");
    link(t, d);
    try {
        // A second link of the same pair throws DBDupEntry. Code 1555 shows that the pair is the
        // table's primary key.
        TagDocDAO::insert(TagDocDO(t.getId(), d.getId()), TestFolderDb());
        FAIL() << "no exception";
    } catch (const DBDupEntry& e) {
        EXPECT_EQ(e.getMessage(),
                  "constraint failed[1555]: UNIQUE constraint failed: tag_doc.tag_id, tag_doc.doc_id");
    }
    EXPECT_TRUE(reports.texts().empty());
    const auto links = TagDocDAO::findByType(d.getId(), db());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].getTagId(), t.getId());
    EXPECT_EQ(links[0].getDocId(), d.getId());
}

TEST_F(FolderTest, LinkRemovals)
{
    TagDO t1 = addTag("t1"), t2 = addTag("t2"), unused = addTag("unused");
    DocumentDO a = addDoc("a"), b = addDoc("b");
    link(t1, a);
    link(t2, a);
    link(t1, b);
    link(t2, b);

    // Removals that match no row still return true. The count through a separate connection
    // confirms that all four links remain.
    EXPECT_TRUE(TagDocDAO::removeByTagId(unused.getId(), TestFolderDb()));
    EXPECT_TRUE(TagDocDAO::remove(TagDocDO(unused.getId(), a.getId()), db()));
    EXPECT_EQ(count(folderPath(), "SELECT count(*) FROM tag_doc"), 4);

    // Trace: dropping (t1,a) leaves a with t2 only; removeByDocId clears a; removeByTagId(t2) then
    // takes (t2,b), leaving just (t1,b).
    EXPECT_TRUE(TagDocDAO::remove(TagDocDO(t1.getId(), a.getId()), TestFolderDb()));
    EXPECT_EQ(TagDocDAO::findByType(a.getId(), TestFolderDb()).size(), 1u);
    EXPECT_TRUE(TagDocDAO::removeByDocId(a.getId(), db()));
    EXPECT_TRUE(TagDocDAO::findByType(a.getId(), TestFolderDb()).empty());
    EXPECT_TRUE(TagDocDAO::removeByTagId(t2.getId(), TestFolderDb()));
    const auto left = TagDocDAO::findByType(b.getId(), db());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].getTagId(), t1.getId());
    EXPECT_TRUE(reports.texts().empty());
}

// Writes on a missing table throw DBError and are reported. The read is reported too, but it
// returns an empty list instead of throwing.
TEST_F(FolderTest, LinkWriteFailuresAreReportedDBErrors)
{
    db().ExecuteUpdate("DROP TABLE tag_doc");
    EXPECT_THROW(TagDocDAO::insert(TagDocDO(1, 1), db()), DBError);
    EXPECT_THROW(TagDocDAO::removeByDocId(1, TestFolderDb()), DBError);
    EXPECT_TRUE(TagDocDAO::findByType(1, TestFolderDb()).empty());
    EXPECT_EQ(reports.texts(),
              (Names{"SQL logic error[1]: no such table: tag_doc on TagDocDAO::insert",
                     "SQL logic error[1]: no such table: tag_doc on TagDocDAO::removeByDocId",
                     "SQL logic error[1]: no such table: tag_doc on TagDocDAO::findByType"}));
}
