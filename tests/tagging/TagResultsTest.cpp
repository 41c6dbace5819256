/*
 * Tests how a tag dialog answer becomes stored data, and the rename and delete commands for tags.
 * splitTagPieces and firstTooLongTagPiece parse the typed text. applyTagResults replaces a
 * document's tag links, its tags text column and, when asked, its description, while renameTag and
 * deleteTag rewrite the tags text of every document carrying the tag. Writes are expected to be
 * all-or-nothing: a trigger that aborts midway leaves links, names, texts and descriptions as they
 * were, and the failure reaches the ReportRecorder once. The TagStoreTest fixture works on a fresh
 * TestWorkspace and reads state back through the DAOs.
 */
#include "tagging/TagCommands.h"
#include "platform/FileAttributes.h"
#include "tagging/TagResults.h"

#include "storage/Connection.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

class TagStoreTest : public ::testing::Test
{
protected:
    TestWorkspace ws;
    ReportRecorder reports;

    // Links through applyTagResults so that the tags text is right too.
    void tagDoc(int docId, const wxString& typed)
    {
        TagDialogResults r;
        r.docId = docId;
        r.newTags = typed;
        applyTagResults(TestFolder(), r);
    }
    // All tag names in the order findByAll returns them; the expectations list them by lower-case
    // name.
    std::vector<std::string> tagNames()
    {
        std::vector<std::string> names;
        for (const TagDO& t : TagDAO::findByAll(TestFolderDb()))
            names.push_back(s(t.getName()));
        return names;
    }
    std::string tagsColumn(int docId) { return s(DocumentDAOBase::findByPrimaryKey(docId, TestFolderDb()).getTags()); }
    std::string description(int docId) { return s(DocumentDAOBase::findByPrimaryKey(docId, TestFolderDb()).getDescription()); }
    size_t linkCount(int docId) { return TagDocDAO::findByType(docId, TestFolderDb()).size(); }
    // Opens its own connection, closed when the call returns, to plant triggers and other raw SQL.
    void exec(const char* sql)
    {
        Connection c(TestFolderDb());
        c.db().ExecuteUpdate(sql);
    }
};

} // namespace

// Pieces keep their blanks, and empty text yields no piece. One trailing comma is dropped, but
// another before it yields an empty piece, so "a,," gives "a" and "".
TEST(TagPieces, SplitKeepsPiecesAsTypedAndDropsOnlyTheTrailingComma)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},
        {"Work", {"Work"}},
        {"Work, home", {"Work", " home"}},
        {"a,", {"a"}},
        {"a,,", {"a", ""}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {",", {""}},
        {",,", {"", ""}},
        {"a, ", {"a", " "}},
        {" ", {" "}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const wxString& p : splitTagPieces(wxString::FromUTF8(c.text)))
            got.push_back(s(p));
        EXPECT_EQ(got, c.pieces) << "text: \"" << c.text << "\"";
    }
}

// firstTooLongTagPiece returns the index of the first piece longer than 20 characters, or -1.
// Blanks count toward the limit, so " " plus twenty x is too long at index 0. Twenty accented
// letters pass although they take 40 bytes. In "ok," plus twenty x plus "y,also", piece 1 has 21
// characters.
TEST(TagPieces, LengthLimitCountsCharactersBeforeTrimming)
{
    const wxString twenty(20, 'x');
    const wxString accented(20, wxUniChar(0x00E9)); // 40 bytes in UTF-8, 20 characters
    struct Case
    {
        wxString text;
        int firstTooLong;
    } cases[] = {
        {"", -1},
        {twenty, -1},
        {accented, -1},
        {twenty + "x", 0},
        {" " + twenty, 0},
        {twenty + " ", 0},
        {"ok," + twenty + "y,also", 1},
        {"a,,b", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstTooLongTagPiece(c.text), c.firstTooLong) << s(c.text);
    EXPECT_EQ(s(tagLengthMessage()), "Tags can only be 20 characters or less");
}

// Each case starts with a document linked to "old" and replaces that link with the typed and
// checked tags. So old leaves the tags text, yet stays in the tag table.
TEST_F(TagStoreTest, TypedAndCheckedTagsReplaceTheLinks)
{
    struct Case
    {
        const char* name;
        const char* typed;
        bool checkWork; // also check the existing tag "Work"
        const char* expectTags;
        std::vector<std::string> expectAllTags; // tag table afterwards, by lower-case name
    } cases[] = {
        {"existing and new", "Work, home", false, "Work,home", {"home", "old", "Work"}},
        {"surrounding spaces name the same tag", "  Work ", false, "Work", {"old", "Work"}},
        {"letter case makes another tag", "work", false, "work", {"old", "Work", "work"}}, // equal lower-case names: the query decides
        {"typed and checked links once", "Work", true, "Work", {"old", "Work"}},
        {"checked only", "", true, "Work", {"old", "Work"}},
        {"nothing leaves no tags", "", false, "", {"old", "Work"}},
        {"trailing comma adds no piece", "Work,", false, "Work", {"old", "Work"}},
        {"adjacent commas name no tag", "Work,,x", false, "Work,x", {"old", "Work", "x"}},
        {"blank pieces name no tag", "a,, ,b", false, "a,b", {"a", "b", "old", "Work"}},
        {"comma and blanks name no tag", "Work, ", false, "Work", {"old", "Work"}},
        {"only blanks and commas", " , ,", false, "", {"old", "Work"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new workspace for each case; TestFolder follows it while it lives, so each case starts
        // from a fresh folder.
        TestWorkspace local("Case");
        const int oldTag = AddTag("old");
        const int work = AddTag("Work");
        const int doc = AddDocumentRow("a.txt", "kept");
        TagDocDAO::insert(TagDocDO(oldTag, doc), TestFolderDb());

        TagDialogResults r;
        r.docId = doc;
        r.newTags = c.typed;
        if (c.checkWork)
            r.checkedTagIds = wxString::Format("%d,", work);
        applyTagResults(TestFolder(), r);

        EXPECT_EQ(tagsColumn(doc), c.expectTags);
        // The tags text holds one name per link, so the link count is its commas plus one:
        // "Work,home" gives 2 and an empty text gives 0.
        const size_t expectLinks = std::string(c.expectTags).empty()
                                       ? 0
                                       : std::count(c.expectTags, c.expectTags + strlen(c.expectTags), ',') + 1;
        EXPECT_EQ(linkCount(doc), expectLinks);
        // Typed names are trimmed and then matched against existing names as written, so "  Work "
        // reuses Work while "work" adds a separate tag.
        EXPECT_EQ(tagNames(), c.expectAllTags);
        // The description survives because the answer's description is empty and descriptionEdited
        // is unset.
        EXPECT_EQ(description(doc), "kept");
    }
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(TagStoreTest, DescriptionIsStoredOnlyWhenNotEmpty)
{
    const int doc = AddDocumentRow("a.txt", "first");
    TagDialogResults r;
    r.docId = doc;
    // With an empty description not marked as edited, the stored "first" stays; a non-empty one
    // replaces it with quotes kept verbatim.
    applyTagResults(TestFolder(), r);
    EXPECT_EQ(description(doc), "first");
    r.description = "second, with 'quotes'";
    applyTagResults(TestFolder(), r);
    EXPECT_EQ(description(doc), "second, with 'quotes'");
}

TEST_F(TagStoreTest, OneAnswerForSeveralDocumentsGivesEachTheSameTags)
{
    const int a = AddDocumentRow("a.txt", "a's");
    const int b = AddDocumentRow("b.txt", "b's");
    const int other = AddDocumentRow("c.txt");
    tagDoc(a, "gone");
    tagDoc(other, "gone");
    TagDialogResults r;
    r.newTags = "Beta,alpha";
    // The id list names the documents to change. a loses its "gone" link and both get the same
    // text, while other, outside the list, keeps its tag and each document keeps its description.
    applyTagResults(TestFolder(), r, {a, b});
    EXPECT_EQ(tagsColumn(a), "Beta,alpha");
    EXPECT_EQ(tagsColumn(b), "Beta,alpha");
    EXPECT_EQ(description(a), "a's");
    EXPECT_EQ(description(b), "b's");
    EXPECT_EQ(tagsColumn(other), "gone");
}

TEST_F(TagStoreTest, DescriptionEditedToEmptyIsStored)
{
    const int doc = AddDocumentRow("a.txt", "first");
    TagDialogResults r;
    r.docId = doc;
    // descriptionEdited marks the empty description as meant, so it overwrites "first".
    r.descriptionEdited = true;
    applyTagResults(TestFolder(), r);
    EXPECT_EQ(description(doc), "");
}

// Several files answered at once: each keeps its own link to a tag left undecided, while
// checked, unchecked and typed tags apply to all.
TEST_F(TagStoreTest, KeptTagsStayAsEachDocumentHasThem)
{
    const int a = AddDocumentRow("a.txt");
    const int b = AddDocumentRow("b.txt");
    // a carries some, all and dropped, and b carries all and dropped.
    tagDoc(a, "some,all,dropped");
    tagDoc(b, "all,dropped");
    const int some = TagDAO::findByName("some", TestFolderDb()).getId();
    const int all = TagDAO::findByName("all", TestFolderDb()).getId();
    const int more = AddTag("more");
    TagDialogResults r;
    r.checkedTagIds = wxString::Format("%d,%d,", all, more);
    r.keptTagIds = wxString::Format("%d,", some);
    r.newTags = "typed";
    applyTagResults(TestFolder(), r, {a, b});
    // all and more are checked and typed is added, while dropped goes because it is neither
    // checked nor kept. some stays only where it already was, and the text lists names sorted:
    // "all,more,some,typed".
    EXPECT_EQ(tagsColumn(a), "all,more,some,typed");
    EXPECT_EQ(tagsColumn(b), "all,more,typed");
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(TagStoreTest, AFailedWriteKeepsTheOldLinksAndText)
{
    const int doc = AddDocumentRow("a.txt", "old description");
    tagDoc(doc, "keep,me");
    // The trigger aborts the insert of a tag named boom, so the second typed piece fails after
    // fresh has been inserted.
    exec("CREATE TRIGGER no_boom BEFORE INSERT ON tag WHEN NEW.name='boom' BEGIN SELECT RAISE(ABORT,'no boom'); END;");

    TagDialogResults r;
    r.docId = doc;
    r.newTags = "fresh,boom";
    r.description = "new description";
    // The failure is reported and then thrown out of applyTagResults as DBError.
    EXPECT_THROW(applyTagResults(TestFolder(), r), DBError);

    EXPECT_EQ(tagsColumn(doc), "keep,me");
    EXPECT_EQ(linkCount(doc), 2u);
    EXPECT_EQ(description(doc), "old description");
    // fresh is absent too, so the tag insert made before the failure was undone along with
    // everything else.
    EXPECT_EQ(tagNames(), (std::vector<std::string>{"keep", "me"}));
    ASSERT_EQ(reports.texts().size(), 1u);
    // The single report names the DAO call that failed.
    EXPECT_NE(reports.texts()[0].Find("on TagDAO::insert"), wxNOT_FOUND) << s(reports.texts()[0]);
}

TEST_F(TagStoreTest, UnknownDocumentIsNotFoundAndWritesNothing)
{
    TagDialogResults r;
    r.docId = 999;
    r.newTags = "orphan";
    // DBNotFound comes before any tag for "orphan" is created.
    EXPECT_THROW(applyTagResults(TestFolder(), r), DBNotFound);
    EXPECT_TRUE(tagNames().empty());
    EXPECT_EQ(linkCount(999), 0u);
}

TEST_F(TagStoreTest, RenameUpdatesTheTagsTextOfEveryDocument)
{
    const int a = AddDocumentRow("a.txt");
    const int b = AddDocumentRow("b.txt");
    const int c = AddDocumentRow("c.txt");
    tagDoc(a, "draft,zeta");
    tagDoc(b, "draft");
    tagDoc(c, "zeta");
    const int draft = TagDAO::findByName("draft", TestFolderDb()).getId();

    // Each step renames draft again, starting from the previous step's name. stored is the name
    // after trimming, a and b follow it, and c never carries draft. Twenty characters sit exactly
    // at the limit.
    struct Step
    {
        wxString name;
        std::string stored, a, b;
    } steps[] = {
        {"Final", "Final", "Final,zeta", "Final"},
        {"final", "final", "final,zeta", "final"},                      // only letter case differs
        {" spaced ", "spaced", "spaced,zeta", "spaced"},                 // blanks around go, as for new tags
        {wxString(20, 'x'), std::string(20, 'x'), std::string(20, 'x') + ",zeta", std::string(20, 'x')},
    };
    for (const Step& st : steps) {
        EXPECT_TRUE(renameTag(TestFolder(), draft, st.name)) << s(st.name);
        EXPECT_EQ(s(TagDAO::findByPrimaryKey(draft, TestFolderDb()).getName()), st.stored);
        EXPECT_EQ(tagsColumn(a), st.a);
        EXPECT_EQ(tagsColumn(b), st.b);
        EXPECT_EQ(tagsColumn(c), "zeta");
    }
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(TagStoreTest, RenameObeysTheRulesOfANewTagAndSaysWhyInPlainWords)
{
    const int a = AddDocumentRow("a.txt");
    tagDoc(a, "draft,zeta");
    const int draft = TagDAO::findByName("draft", TestFolderDb()).getId();

    // Refused renames, each with the words its message must contain. The duplicate check compares
    // after trimming, so " zeta " clashes with zeta, while length is judged on the untrimmed text.
    struct Case
    {
        wxString name;
        const char* says;
    } cases[] = {
        {"zeta", "There is already a tag named \"zeta\""},
        {" zeta ", "There is already a tag named \"zeta\""},
        {wxString(21, 'x'), "Tags can only be 20 characters or less"},
        {wxString(10000, 'x'), "Tags can only be 20 characters or less"},
        {"", "cannot be empty"},
        {"   ", "cannot be empty"},
        {"Smith, J.", "cannot contain a comma"},
        {",", "cannot contain a comma"},
    };
    for (const Case& c : cases) {
        const TagRenameResult r = renameTag(TestFolder(), draft, c.name);
        EXPECT_FALSE(r) << s(c.name.Left(30));
        EXPECT_NE(r.message.Find(c.says), wxNOT_FOUND) << s(r.message);
        EXPECT_EQ(s(TagDAO::findByPrimaryKey(draft, TestFolderDb()).getName()), "draft");
        EXPECT_EQ(tagsColumn(a), "draft,zeta");
    }
    EXPECT_TRUE(reports.texts().empty()) << "no SQL Error box";
    // Renaming a tag to its current name is accepted.
    EXPECT_TRUE(renameTag(TestFolder(), draft, "draft")) << "its own name is not taken";
}

TEST_F(TagStoreTest, AStoredTagWithACommaIsWrittenWithASemicolonSoItStaysOneTag)
{
    // Made before commas were refused (or by another program writing the database).
    const int old = AddTag("Smith, J.");
    const int a = AddDocumentRow("a.txt");
    WriteTextFile(ws.folderPath() + "a.txt", "a");
    TagDialogResults r;
    r.docId = a;
    r.newTags = "draft";
    r.checkedTagIds = wxString::Format("%d,", old);
    applyTagResults(TestFolder(), r);
    // A comma inside a name would split it when the text is read back, so the text writes it as a
    // semicolon. The file attribute gets the same text, while the tag row keeps the comma.
    EXPECT_EQ(tagsColumn(a), "Smith; J.,draft");
    std::optional<wxString> onFile;
    std::optional<wxString> comment;
    FileAttributes::readTagsAndComment(ws.folderPath() + "a.txt", onFile, comment);
    if (onFile) { // where the file system keeps user attributes
        EXPECT_EQ(s(*onFile), "Smith; J.,draft");
    }
    EXPECT_EQ(s(TagDAO::findByPrimaryKey(old, TestFolderDb()).getName()), "Smith, J.") << "the name itself is kept";
}

TEST_F(TagStoreTest, RenameFailingHalfWayLeavesNoTextHalfUpdated)
{
    const int a = AddDocumentRow("a.txt");
    const int b = AddDocumentRow("b.txt");
    tagDoc(a, "draft");
    tagDoc(b, "draft");
    const int draft = TagDAO::findByName("draft", TestFolderDb()).getId();
    // The trigger aborts only the update of b's row, which can come after a's text was already
    // changed. Both texts and the name must stay unchanged, with a single report.
    exec(wxString::Format("CREATE TRIGGER stuck BEFORE UPDATE ON document WHEN OLD.id=%d "
                          "BEGIN SELECT RAISE(ABORT,'stuck'); END;", b).utf8_string().c_str());

    EXPECT_FALSE(renameTag(TestFolder(), draft, "final"));
    EXPECT_EQ(s(TagDAO::findByPrimaryKey(draft, TestFolderDb()).getName()), "draft");
    EXPECT_EQ(tagsColumn(a), "draft");
    EXPECT_EQ(tagsColumn(b), "draft");
    EXPECT_EQ(reports.texts().size(), 1u);
}

TEST_F(TagStoreTest, DeleteRemovesTheTagFromEveryDocumentAndKeepsTheRest)
{
    const int a = AddDocumentRow("a.txt", "described");
    const int b = AddDocumentRow("b.txt");
    const int c = AddDocumentRow("c.txt");
    tagDoc(a, "gone,stay");
    tagDoc(b, "gone");
    tagDoc(c, "stay");
    const int gone = TagDAO::findByName("gone", TestFolderDb()).getId();

    // Deleting removes the tag row, its links and its name from every tags text, but no document.
    EXPECT_TRUE(deleteTag(TestFolder(), gone));
    EXPECT_EQ(tagNames(), (std::vector<std::string>{"stay"}));
    EXPECT_EQ(tagsColumn(a), "stay");
    EXPECT_EQ(tagsColumn(b), "");
    EXPECT_EQ(tagsColumn(c), "stay");
    EXPECT_EQ(linkCount(a), 1u);
    EXPECT_EQ(linkCount(b), 0u);
    EXPECT_EQ(description(a), "described");
    EXPECT_EQ(DocumentDAOBase::findAll(TestFolderDb()).size(), 3u);

    // A tag nobody carries goes just as well.
    EXPECT_TRUE(deleteTag(TestFolder(), TagDAO::findByName("stay", TestFolderDb()).getId()));
    // With both tags gone, a's text is empty again.
    EXPECT_TRUE(tagNames().empty());
    EXPECT_EQ(tagsColumn(a), "");
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(TagStoreTest, DeleteFailingHalfWayKeepsTagLinksAndTexts)
{
    const int a = AddDocumentRow("a.txt");
    tagDoc(a, "gone,stay");
    const int gone = TagDAO::findByName("gone", TestFolderDb()).getId();
    // Every document update is refused, so a's text cannot be rewritten; the tag row and both
    // links must stay too.
    exec("CREATE TRIGGER stuck BEFORE UPDATE ON document BEGIN SELECT RAISE(ABORT,'stuck'); END;");

    EXPECT_FALSE(deleteTag(TestFolder(), gone));
    EXPECT_EQ(tagNames(), (std::vector<std::string>{"gone", "stay"}));
    EXPECT_EQ(linkCount(a), 2u);
    EXPECT_EQ(tagsColumn(a), "gone,stay");
}

TEST_F(TagStoreTest, ANewDocumentWithItsAnswerIsStoredAsInsertingItAndApplyingTheAnswerWould)
{
    const int comma = AddTag("Smith, J.");
    const int work = AddTag("Work");
    const int slash = AddTag("C:\\old");
    // Cases mix duplicate and blank typed pieces, an empty answer, a checked tag alone with an
    // edited empty description, and ids 999, 0 and -3 that name no tag. Backslashes and a comma in
    // the description are also covered; both paths must agree on each.
    struct Case
    {
        const char* typed;
        wxString checked;
        const char* description;
        bool edited;
    } cases[] = {
        {" draft , Work,, draft", wxString::Format("%d,%d,", work, comma), "typed", false},
        {"", "", "", false},
        {"", wxString::Format("%d,", slash), "", true},
        {"new one,back\\slash", "999,0,-3,", "with, comma", false},
    };
    // One connection carries every call, so both paths run against the same database handle.
    Connection c(TestFolderDb());
    const auto links = [&](int docId) {
        std::vector<int> ids;
        for (const TagDocDO& l : TagDocDAO::findByType(docId, c.db()))
            ids.push_back(l.getTagId());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        TagDialogResults r;
        r.newTags = k.typed;
        r.checkedTagIds = k.checked;
        r.description = k.description;
        r.descriptionEdited = k.edited;
        // Bare rows are named bare0, bare1 and so on; n is increased only when the matching made
        // row is named, so each bare row pairs with made of the same number.
        DocumentDO bare(0, wxString::Format("bare%d", n), wxString(), wxString());
        DocumentDAOBase::insert(bare, c.db());
        r.docId = bare.getId();
        // This overload takes the database handle instead of a folder context.
        applyTagResults(r, c.db());
        const DocumentDO expected = DocumentDAOBase::findByPrimaryKey(bare.getId(), c.db());

        const DocumentDO made = insertWithTagResults(wxString::Format("made%d", n++), r, c.db());
        const DocumentDO stored = DocumentDAOBase::findByPrimaryKey(made.getId(), c.db());
        EXPECT_EQ(s(stored.getName()), s(made.getName()));
        EXPECT_EQ(s(stored.getTags()), s(expected.getTags()));
        // The returned object must already carry the same tags text as the stored row.
        EXPECT_EQ(s(made.getTags()), s(expected.getTags()));
        EXPECT_EQ(s(stored.getDescription()), s(expected.getDescription()));
        // Both link lists come back sorted, so only the sets of tag ids are compared.
        EXPECT_EQ(links(made.getId()), links(bare.getId()));
    }
    EXPECT_TRUE(reports.texts().empty());
}
