// What the detail pane stores for one document: tag links, its tags text, its description,
// and their copy on the file.
#include "tagging/DocumentEdits.h"

#include "storage/Connection.h"
#include "storage/DocumentDAOBase.h"
#include "storage/TagDAO.h"
#include "storage/TagDocDAO.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/xattr.h>

namespace {

// Converts to UTF-8 so gtest can compare wxString values as std::string and print them readably
// when a check fails.
std::string s(const wxString& w) { return w.utf8_string(); }

// Reads an extended attribute of the path itself; lgetxattr does not follow a symlink. The result
// is nullopt whenever the call fails: when the attribute is not set, when the file system keeps no
// user attributes, or when the value is longer than the 4096-byte buffer.
std::optional<std::string> attr(const wxString& path, const char* name)
{
    char buf[4096];
    const ssize_t n = ::lgetxattr(path.fn_str(), name, buf, sizeof buf);
    if (n < 0)
        return std::nullopt;
    return std::string(buf, static_cast<size_t>(n));
}

class DocumentEditsTest : public ::testing::Test
{
protected:
    // Each test starts with a real file a.txt in the workspace's current folder and a document row
    // for it with an empty description. It also gets two tags, Work then Home, whose database ids
    // are pushed into tags in that order.
    void SetUp() override
    {
        ASSERT_TRUE(WriteTextFile(ws.folderPath() + "a.txt", "text"));
        docId = AddDocumentRow("a.txt", "");
        for (const char* name : {"Work", "Home"}) {
            // The id is read back from t after the insert, so tags holds the ids the database
            // gave, not 0.
            TagDO t(0, name);
            TagDAO::insert(t, TestFolderDb());
            tags.push_back(t.getId());
        }
    }
    DocumentDO doc() { return DocumentDAOBase::findByPrimaryKey(docId, TestFolderDb()); }

    // Members are destroyed in reverse order, so the recorder is torn down before the workspace it
    // reports about.
    TestWorkspace ws;
    ReportRecorder reports;
    int docId = 0;
    std::vector<int> tags;
};

TEST_F(DocumentEditsTest, TagBoxesLinkAndUnlinkAndKeepTheTagsTextAndTheFileInStep)
{
    // Each step toggles one tag and gives the tags text and link count expected afterwards.
    // Repeating a step checks that linking a tag already linked, or unlinking a link already gone,
    // still returns true and changes nothing.
    struct Step
    {
        int tag; // index into tags
        bool linked;
        const char* tagsText;
        size_t links;
    } steps[] = {
        {0, true, "Work", 1},
        {1, true, "Home,Work", 2},
        {1, true, "Home,Work", 2}, // linked meanwhile elsewhere: no error, no double link
        {0, false, "Home", 1},
        {0, false, "Home", 1},     // already gone
        {1, false, "", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.linked ? "link " : "unlink ") + std::to_string(step.tag));
        EXPECT_TRUE(setDocumentTag(TestFolder(), docId, tags[step.tag], step.linked));
        EXPECT_EQ(s(doc().getTags()), step.tagsText);
        EXPECT_EQ(TagDocDAO::findByType(docId, TestFolderDb()).size(), step.links);
        const std::optional<std::string> onFile = attr(ws.folderPath() + "a.txt", "user.xdg.tags");
        // An empty tags text must leave no user.xdg.tags attribute at all, not an empty one.
        if (std::string(step.tagsText).empty()) {
            EXPECT_FALSE(onFile.has_value());
        } else if (onFile) { // a file system without user attributes keeps only the database
            EXPECT_EQ(*onFile, step.tagsText);
        }
    }
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(DocumentEditsTest, TheDescriptionIsStoredAsTypedAndCopiedToTheFile)
{
    const wxString typed = wxString::FromUTF8("caf\xc3\xa9 'quoted' 100%");
    EXPECT_TRUE(setDocumentDescription(TestFolder(), docId, typed));
    EXPECT_EQ(doc().getDescription(), typed);
    if (const std::optional<std::string> onFile = attr(ws.folderPath() + "a.txt", "user.xdg.comment")) {
        EXPECT_EQ(*onFile, s(typed));
    }
    EXPECT_TRUE(setDocumentDescription(TestFolder(), docId, ""));
    EXPECT_EQ(doc().getDescription(), "");
    EXPECT_TRUE(reports.texts().empty());
}

TEST_F(DocumentEditsTest, AGoneDocumentOrABrokenDatabaseStoresNothingAndSaysFalse)
{
    // An id 100 past the only row, so no document has it.
    const int gone = docId + 100;
    EXPECT_FALSE(setDocumentTag(TestFolder(), gone, tags[0], true));
    EXPECT_FALSE(setDocumentDescription(TestFolder(), gone, "lost"));
    EXPECT_TRUE(TagDocDAO::findByType(gone, TestFolderDb()).empty()) << "no link for a document that is not there";
    // The failures for the missing document may have filed reports; clearing them lets the check
    // below see only the next failure.
    reports.clear();

    // The tags text cannot be stored: the link made before it must not stay either.
    {
        // The trigger aborts every UPDATE of document, so storing the tags text fails after the
        // tag link may already be inserted. The inner scope closes this connection before the
        // calls under test open their own.
        Connection c(TestFolderDb());
        c.db().ExecuteUpdate("CREATE TRIGGER refuse BEFORE UPDATE ON document BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_FALSE(setDocumentTag(TestFolder(), docId, tags[0], true));
    EXPECT_FALSE(reports.texts().empty()) << "the user is told";
    EXPECT_TRUE(TagDocDAO::findByType(docId, TestFolderDb()).empty()) << "rolled back with the row";
    EXPECT_FALSE(setDocumentDescription(TestFolder(), docId, "x"));
    EXPECT_EQ(doc().getDescription(), "");
}

} // namespace
