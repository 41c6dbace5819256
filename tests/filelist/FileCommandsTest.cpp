/*
 * Exercises the commands that rename, delete to the Trash, open and forget the documents of a
 * listed folder. Each test writes files through FolderFixture and lists them once with a
 * FolderModel, so every file gets a database row. It then calls a command with a ScriptedQuestions
 * callback, which supplies scripted yes/no answers and records each question asked. Results are
 * checked together on disk, in the document rows with their descriptions and tag links, and in the
 * Trash under XDG_DATA_HOME. Tests that need a file system without a Trash mount a tmpfs over the
 * folder through MountGuard and skip when mounting is refused.
 */
#include "filelist/FileCommands.h"
#include "filelist/FolderModel.h"
#include "platform/FileAttributes.h"
#include "tagging/AttributeMirror.h"
#include "tests/filelist/FolderFixture.h"

#include <wx/filename.h>

#include <cstdlib>
#include <deque>
#include <sys/mount.h>
#include <sys/xattr.h>

namespace {

// A tmpfs mounted for the test's lifetime (the tests run as root); unmounted when it goes.
class MountGuard
{
public:
    // Unmounts only if tmpfs succeeded. MNT_DETACH detaches the mount even while files on it are
    // still open, so teardown does not fail on a busy mount.
    ~MountGuard()
    {
        if (!m_point.empty())
            ::umount2(m_point.c_str(), MNT_DETACH);
    }
    // Mounts over at, which hides what it held until the unmount. Returns false and leaves nothing
    // to undo when mount fails, for instance without root rights. size goes straight into the
    // size= option, as in "1m".
    bool tmpfs(const wxString& at, const char* size)
    {
        const std::string opts = std::string("size=") + size;
        if (::mount("tmpfs", at.utf8_string().c_str(), "tmpfs", 0, opts.c_str()) != 0)
            return false;
        m_point = at.utf8_string();
        return true;
    }

private:
    // Stays empty until a mount succeeds; the destructor uses it to know whether anything needs
    // undoing.
    std::string m_point;
};

// Whether the file carries any extended attribute (as the kernel has it).
bool hasAttributes(const wxString& path)
{
    char names[256];
    // The l form reads the entry itself rather than a symlink's target. A positive length means at
    // least one attribute name came back.
    return ::llistxattr(path.fn_str(), names, sizeof names) > 0;
}

// Answers questions from a script and records what was asked.
struct ScriptedQuestions
{
    // Consumed front to back, one answer per question.
    std::deque<bool> answers;
    std::vector<std::pair<wxString, wxString>> asked; // message, caption

    // The returned callback captures this, so the ScriptedQuestions must outlive every call made
    // through it. A question with no scripted answer fails the test and is answered no.
    AskYesNo ask()
    {
        return [this](const wxString& message, const wxString& caption) {
            asked.emplace_back(message, caption);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question: " << message.utf8_string();
                return false;
            }
            bool answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

class FileCommandsTest : public FolderFixture
{
protected:
    // Lists the folder once, so every file has its document, and returns the id of name.
    int listed(const wxString& name)
    {
        FolderModel model;
        model.setFolderPath(folder, TestFolderDb());
        model.setTypeDescriber([](const wxString&) { return wxString(); });
        EXPECT_TRUE(model.load(0));
        // doc looks the name up after the load. A name with no row gives id 0, which later tests
        // rely on.
        return doc(name).getId();
    }
    void describe(int id, const wxString& description)
    {
        // Reads the row, changes only its description and writes it back, so the other columns
        // keep their values.
        DocumentDO d = DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
        d.setDescription(description);
        DocumentDAOBase::update(d, TestFolderDb());
    }

    // Where the Trash keeps a trashed file (the test main points XDG_DATA_HOME at a temp dir).
    static wxString trashed(const wxString& name) { return trashDir() + "/files/" + name; }
    static wxString trashInfo(const wxString& name) { return trashDir() + "/info/" + name + ".trashinfo"; }
    static wxString trashDir() { return wxString::FromUTF8(getenv("XDG_DATA_HOME")) + "/Trash"; }

    // Shared by every test in the fixture; answers is refilled before each command that is
    // expected to ask.
    ScriptedQuestions questions;
};

TEST_F(FileCommandsTest, RenameMovesFileAndRowTogether)
{
    put("old.txt", "content");
    const int id = listed("old.txt");
    describe(id, "kept");
    tagDocument(id, "Work");

    // The new name contains a blank and an apostrophe, which must pass through unchanged. The row
    // keeps its id, description and single tag link. No question is asked, because nothing holds
    // the new name.
    const RenameResult r = renameDocumentFile(TestFolder(), id, "new name's.txt", questions.ask());
    EXPECT_EQ(RenameStatus::Renamed, r.status);
    EXPECT_FALSE(exists("old.txt"));
    EXPECT_EQ("content", content("new name's.txt"));
    const DocumentDO d = DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
    EXPECT_EQ("new name's.txt", d.getName());
    EXPECT_EQ("kept", d.getDescription());
    EXPECT_EQ("Work", d.getTags());
    EXPECT_EQ(1u, linkCount(id));
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(FileCommandsTest, NamesThatChangeNothingOrLeaveTheFolderAreRefused)
{
    put("a.txt", "a");
    const int id = listed("a.txt");
    struct Case
    {
        const char* name;
        RenameStatus status;
    };
    // Unchanged covers the current name, even in other letter case. InvalidName covers the empty
    // name, the dot entries and any name with a slash, which could point outside the folder.
    const Case cases[] = {
        {"a.txt", RenameStatus::Unchanged},
        {"A.TXT", RenameStatus::Unchanged}, // letter case alone is ignored
        {"", RenameStatus::InvalidName},
        {".", RenameStatus::InvalidName},
        {"..", RenameStatus::InvalidName},
        {"../escaped.txt", RenameStatus::InvalidName},
        {"sub/a.txt", RenameStatus::InvalidName},
        {"/tmp/a.txt", RenameStatus::InvalidName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RenameResult r = renameDocumentFile(TestFolder(), id, c.name, questions.ask());
        EXPECT_EQ(c.status, r.status);
        // Only refused names come with an explanation; Unchanged returns an empty message.
        EXPECT_EQ(c.status == RenameStatus::InvalidName, !r.message.empty()) << r.message.utf8_string();
    }
    EXPECT_EQ("a", content("a.txt"));
    EXPECT_FALSE(wxFileExists(root.file("escaped.txt")));
    EXPECT_EQ("a.txt", DocumentDAOBase::findByPrimaryKey(id, TestFolderDb()).getName());
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(FileCommandsTest, ReplaceAsksAndNoKeepsBothFiles)
{
    put("mine.txt", "mine");
    put("theirs.txt", "theirs");
    const int mine = listed("mine.txt");
    const int theirs = doc("theirs.txt").getId();
    describe(theirs, "their notes");

    // With a single no, the replace question is the only one asked, and declining leaves both
    // files and both rows as they were.
    questions.answers = {false};
    EXPECT_EQ(RenameStatus::Declined, renameDocumentFile(TestFolder(), mine, "theirs.txt", questions.ask()).status);
    ASSERT_EQ(1u, questions.asked.size());
    // The message names the file in the way and puts the question after a blank line; the caption
    // is fixed text.
    EXPECT_EQ("The folder contains a file named theirs.txt\n\nWould you like to replace it?", questions.asked[0].first);
    EXPECT_EQ("Confirm File Replace", questions.asked[0].second);
    EXPECT_EQ("mine", content("mine.txt"));
    EXPECT_EQ("theirs", content("theirs.txt"));
    EXPECT_EQ("mine.txt", DocumentDAOBase::findByPrimaryKey(mine, TestFolderDb()).getName());
    EXPECT_EQ("their notes", DocumentDAOBase::findByPrimaryKey(theirs, TestFolderDb()).getDescription());
}

// Yes: the other file goes to the Trash, never destroyed, carrying its tags and description
// in its attributes; then ours takes the name and the other row goes.
TEST_F(FileCommandsTest, ReplaceYesPutsTheOtherFileInTheTrashWithItsTags)
{
    put("mine.txt", "mine");
    put("theirs.txt", "theirs");
    const int mine = listed("mine.txt");
    const int theirs = doc("theirs.txt").getId();
    describe(mine, "my notes");
    describe(theirs, "their notes");
    tagDocument(theirs, "Work");
    // Before the replace, the tags exist only in the database, so any attributes found on the
    // trashed copy were written during the replace.
    ASSERT_FALSE(hasAttributes(path("theirs.txt"))) << "tagged in the database only";

    questions.answers = {true};
    EXPECT_EQ(RenameStatus::Renamed, renameDocumentFile(TestFolder(), mine, "theirs.txt", questions.ask()).status);
    EXPECT_FALSE(exists("mine.txt"));
    EXPECT_EQ("mine", content("theirs.txt"));
    // The displaced document loses its tag links and its row. The renamed row keeps its own id and
    // description under the new name.
    EXPECT_EQ(0u, linkCount(theirs));
    EXPECT_EQ((std::vector<wxString>{"theirs.txt"}), documentNames());
    EXPECT_EQ(mine, doc("theirs.txt").getId());
    EXPECT_EQ("my notes", doc("theirs.txt").getDescription());

    EXPECT_EQ("theirs", ReadTextFile(trashed("theirs.txt")));
    EXPECT_TRUE(wxFileName::FileExists(trashInfo("theirs.txt")));
    // Attributes are checked only where the folder's file system supports them, while the Trash
    // copy and its .trashinfo are checked everywhere.
    if (FileAttributes::supportedIn(folder)) {
        EXPECT_EQ("Work", FileAttributes::read(trashed("theirs.txt"), FileAttributes::kTags).value_or(""));
        EXPECT_EQ("their notes", FileAttributes::read(trashed("theirs.txt"), FileAttributes::kComment).value_or(""));
    }

    // Restored from the Trash, it is listed with them again.
    ASSERT_TRUE(wxRenameFile(trashed("theirs.txt"), path("restored.txt"), false));
    // Moving the file back under a new name and listing again builds a row whose tags and
    // description come from the file's attributes.
    if (FileAttributes::supportedIn(folder)) {
        listed("restored.txt");
        EXPECT_EQ("Work", doc("restored.txt").getTags());
        EXPECT_EQ("their notes", doc("restored.txt").getDescription());
    }
}

// Where the file system has no Trash the other file would be lost: nothing is replaced.
TEST_F(FileCommandsTest, ReplaceWithoutATrashRenamesNothing)
{
    // The guard lives to the end of the test body, so the tmpfs stays mounted through the last
    // check.
    MountGuard mounts;
    if (!mounts.tmpfs(folder, "1m"))
        GTEST_SKIP() << "mounting needs root";
    // The files are written after the mount, so they live on the tmpfs and not in the directory it
    // covers.
    put("mine.txt", "mine");
    put("theirs.txt", "theirs");
    const int mine = listed("mine.txt");

    // Yes is scripted, so the refusal comes from the missing Trash and not from the question.
    questions.answers = {true};
    const RenameResult r = renameDocumentFile(TestFolder(), mine, "theirs.txt", questions.ask());
    EXPECT_EQ(RenameStatus::Failed, r.status);
    EXPECT_TRUE(r.message.Contains("\"theirs.txt\" was not replaced: its file system has no Trash"))
        << r.message.utf8_string();
    EXPECT_TRUE(r.message.Contains("Choose another name")) << r.message.utf8_string();
    EXPECT_EQ("mine", content("mine.txt"));
    EXPECT_EQ("theirs", content("theirs.txt"));
    EXPECT_EQ("mine.txt", DocumentDAOBase::findByPrimaryKey(mine, TestFolderDb()).getName());
}

TEST(RenameSelection, TheNameWithoutItsExtension)
{
    struct Case
    {
        const char* name;
        size_t selected;
    };
    // The selection runs up to the last dot. draft.txt gives 5, archive.tar.gz gives 11 because
    // only .gz is left out, and groceries keeps all 9 letters. A leading dot does not start an
    // extension, so .bashrc selects all 7, and notes. selects the 5 letters before the dot.
    const Case cases[] = {
        {"draft.txt", 5},       {"archive.tar.gz", 11}, {"groceries", 9},
        {".bashrc", 7},         {"notes.", 5},          {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.selected, renameSelectionLength(c.name)) << c.name;
}

TEST_F(FileCommandsTest, FailedRenameKeepsEverything)
{
    put("mine.txt", "mine");
    put("theirs.txt", "theirs");
    const int mine = listed("mine.txt");
    const int theirs = doc("theirs.txt").getId();
    describe(theirs, "their notes");
    // The file went away behind our back: the rename fails after the question.
    ASSERT_TRUE(wxRemoveFile(path("mine.txt")));

    // The user agrees before the failure shows. The rename of the missing file then fails, and the
    // test checks that the file in the way was not trashed first.
    questions.answers = {true};
    const RenameResult r = renameDocumentFile(TestFolder(), mine, "theirs.txt", questions.ask());
    EXPECT_EQ(RenameStatus::Failed, r.status);
    // The failure message names the file that could not be renamed.
    EXPECT_TRUE(r.message.Contains("mine.txt")) << r.message.utf8_string();
    EXPECT_EQ("theirs", content("theirs.txt")) << "the old file must outlive a failed replace";
    EXPECT_EQ("their notes", DocumentDAOBase::findByPrimaryKey(theirs, TestFolderDb()).getDescription());
    EXPECT_EQ("mine.txt", DocumentDAOBase::findByPrimaryKey(mine, TestFolderDb()).getName());
}

TEST_F(FileCommandsTest, RenameOntoASubfolderFailsWithoutAsking)
{
    put("a.txt", "a");
    ASSERT_TRUE(wxMkdir(path("sub")));
    put("sub/inside.txt", "in");
    const int id = listed("a.txt");
    // A directory holding the wanted name is a failure before any question, and neither the file
    // nor the directory's contents change.
    const RenameResult r = renameDocumentFile(TestFolder(), id, "sub", questions.ask());
    EXPECT_EQ(RenameStatus::Failed, r.status);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ("a", content("a.txt"));
    EXPECT_EQ("in", content("sub/inside.txt"));
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(FileCommandsTest, CommandsOnAVanishedDocumentEndQuietly)
{
    put("a.txt");
    const int id = listed("a.txt");
    // removeDocument drops the row only; the file stays, as the last check of this block shows.
    removeDocument(TestFolder(), id);
    EXPECT_EQ(RenameStatus::NoDocument, renameDocumentFile(TestFolder(), id, "b.txt", questions.ask()).status);
    // Id 0 is handled the same way as the removed id.
    EXPECT_EQ(RenameStatus::NoDocument, renameDocumentFile(TestFolder(), 0, "b.txt", questions.ask()).status);
    EXPECT_EQ("", openDocument(TestFolder(), id));
    EXPECT_EQ("", openDocument(TestFolder(), 0));
    EXPECT_FALSE(findDocument(TestFolder(), id));
    EXPECT_TRUE(exists("a.txt"));

    // A row whose file went away outside the program says so instead of starting anything.
    put("c.txt");
    const int c = listed("c.txt");
    ASSERT_TRUE(wxRemoveFile(path("c.txt")));
    // When the row is still there but its file is gone, openDocument returns a message naming the
    // file instead of an empty string.
    EXPECT_TRUE(openDocument(TestFolder(), c).Contains("c.txt"));
}

TEST_F(FileCommandsTest, DeleteAsksOnceAndRemovesFilesRowsAndLinks)
{
    put("a.txt");
    put("b's.txt");
    put("c.txt");
    const int a = listed("a.txt");
    const int b = doc("b's.txt").getId();
    const int c = doc("c.txt").getId();
    tagDocument(b, "Work");

    // The first round declines. Nothing is removed, and exactly one question was asked, which
    // counts the files rather than naming them.
    questions.answers = {false};
    DeleteResult r = deleteDocuments(TestFolder(), {a, b}, questions.ask());
    EXPECT_FALSE(r.confirmed);
    EXPECT_TRUE(exists("a.txt"));
    ASSERT_EQ(1u, questions.asked.size());
    EXPECT_EQ("Move 2 files to the Trash?", questions.asked[0].first);
    // deleteQuestion builds the same text without asking, so the one-file wording can be checked
    // without another round.
    EXPECT_EQ("Move \"c.txt\" to the Trash?", deleteQuestion(TestFolder(), {c})) << "one file is named";
    EXPECT_EQ("Confirm File Delete", questions.asked[0].second);

    questions.answers = {true};
    // The ids come back in the order they were given.
    r = deleteDocuments(TestFolder(), {a, b}, questions.ask());
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ((std::vector<int>{a, b}), r.deletedIds);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_FALSE(exists("b's.txt"));
    EXPECT_TRUE(exists("c.txt"));
    // In the Trash, where a file manager can restore them from.
    EXPECT_EQ("x", ReadTextFile(trashed("b's.txt")));
    // The .trashinfo records the original location with the apostrophe written as %27, which is
    // why the expected path is built from b%27s.txt.
    EXPECT_TRUE(ReadTextFile(trashInfo("b's.txt")).find("Path=" + path("b%27s.txt").utf8_string()) != std::string::npos)
        << ReadTextFile(trashInfo("b's.txt"));
    EXPECT_EQ(0u, linkCount(b));
    EXPECT_EQ((std::vector<wxString>{"c.txt"}), documentNames());
    EXPECT_EQ(c, doc("c.txt").getId());

    // Nothing selected: no question.
    EXPECT_FALSE(deleteDocuments(TestFolder(), {}, questions.ask()).confirmed);
    // Two questions so far, one from each earlier round; the empty call asked nothing.
    EXPECT_EQ(2u, questions.asked.size());
}

TEST_F(FileCommandsTest, DeleteRemovesALinkNotItsTargetAndKeepsRowsOfFilesItCannotDelete)
{
    ASSERT_TRUE(WriteTextFile(root.file("target.txt"), "precious"));
    // The link's target lies outside the folder, so deleting the link must leave the target
    // readable.
    link(root.file("target.txt"), "link.txt");
    put("gone.txt");
    const int linkId = listed("link.txt");
    const int goneId = doc("gone.txt").getId();
    // gone.txt keeps its row but loses its file, and its delete still counts as done.
    ASSERT_TRUE(wxRemoveFile(path("gone.txt")));
    // A row whose name is a subfolder's: unlink refuses a directory, and nothing recurses.
    ASSERT_TRUE(wxMkdir(path("sub")));
    put("sub/inside.txt", "in");
    // addDocument adds a row for a name the listing did not produce, here a directory.
    const int subId = addDocument("sub", "described");

    questions.answers = {true};
    const DeleteResult r = deleteDocuments(TestFolder(), {linkId, goneId, subId}, questions.ask());
    // The first two ids are deleted, and the directory alone is reported as an error, keeping its
    // row and its contents.
    EXPECT_EQ((std::vector<int>{linkId, goneId}), r.deletedIds);
    ASSERT_EQ(1u, r.errors.size());
    EXPECT_TRUE(r.errors[0].Contains("sub")) << r.errors[0].utf8_string();
    EXPECT_FALSE(exists("link.txt"));
    EXPECT_EQ("precious", ReadTextFile(root.file("target.txt")));
    // The link itself reached the Trash; the check looks at the entry without following it.
    EXPECT_TRUE(wxFileName::Exists(trashed("link.txt"), wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_EQ("in", content("sub/inside.txt"));
    EXPECT_EQ("described", doc("sub").getDescription());
}

// A file moved back out of the Trash by a file manager gets a new row, and its tags and
// description with it: they travelled in the file's extended attributes.
TEST_F(FileCommandsTest, AFileRestoredFromTheTrashIsListedWithItsTagsAgain)
{
    put("restored.txt", "r");
    const int id = listed("restored.txt");
    describe(id, "mine");
    tagDocument(id, "Work");
    // Writes the row's description and tags into the file's attributes before it leaves. If none
    // show up, the file system keeps none and the test skips.
    mirrorDocumentAttributes(TestFolder(), id);
    if (!hasAttributes(path("restored.txt")))
        GTEST_SKIP() << "this file system keeps no user attributes";

    questions.answers = {true};
    ASSERT_EQ((std::vector<int>{id}), deleteDocuments(TestFolder(), {id}, questions.ask()).deletedIds);
    EXPECT_TRUE(documentNames().empty());
    // Moves the file straight back to its old name without the program, as a file manager's
    // restore would.
    ASSERT_TRUE(wxRenameFile(trashed("restored.txt"), path("restored.txt"), false));

    // The old row is gone, so listing makes a new one. Its description and tag come back from the
    // attributes, with exactly one tag link.
    const int newId = listed("restored.txt");
    ASSERT_NE(0, newId);
    EXPECT_EQ("mine", doc("restored.txt").getDescription());
    EXPECT_EQ("Work", doc("restored.txt").getTags());
    EXPECT_EQ(1u, linkCount(newId));
}

// Where the file system has no Trash (here a tmpfs), a second question decides between
// keeping the files and deleting them for good.
TEST_F(FileCommandsTest, FilesWithoutATrashAreDeletedForGoodOnlyAfterASecondYes)
{
    MountGuard mounts;
    if (!mounts.tmpfs(folder, "1m"))
        GTEST_SKIP() << "mounting needs root";
    put("kept.txt", "a");
    put("other.txt", "b");
    const int a = listed("kept.txt");
    const int b = doc("other.txt").getId();
    describe(a, "kept");

    // The first yes answers the Trash question, and the second answer decides the delete for good.
    // No keeps both files and rows and reports no error.
    questions.answers = {true, false};
    DeleteResult r = deleteDocuments(TestFolder(), {a, b}, questions.ask());
    ASSERT_EQ(2u, questions.asked.size());
    EXPECT_EQ(deleteForGoodQuestion({"kept.txt", "other.txt"}), questions.asked[1].first);
    EXPECT_EQ("Confirm File Delete", questions.asked[1].second);
    EXPECT_TRUE(r.deletedIds.empty());
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ("a", content("kept.txt"));
    EXPECT_EQ("kept", doc("kept.txt").getDescription());

    // With two yeses the files are removed, and no copy appears in the Trash.
    questions.answers = {true, true};
    r = deleteDocuments(TestFolder(), {a, b}, questions.ask());
    EXPECT_EQ((std::vector<int>{a, b}), r.deletedIds);
    EXPECT_FALSE(exists("kept.txt"));
    EXPECT_FALSE(exists("other.txt"));
    EXPECT_TRUE(documentNames().empty());
    EXPECT_FALSE(wxFileName::Exists(trashed("kept.txt")));
}

TEST_F(FileCommandsTest, ForGoodQuestionListsAtMostTenNames)
{
    std::vector<wxString> names;
    for (int i = 1; i <= 12; ++i)
        names.push_back(wxString::Format("f%d.txt", i));
    // With twelve names, f1.txt to f10.txt are listed, then a line counts the remaining 2, and
    // f11.txt and f12.txt are left out.
    const wxString q = deleteForGoodQuestion(names);
    EXPECT_TRUE(q.Contains("f10.txt\n... and 2 more\n")) << q.utf8_string();
    EXPECT_FALSE(q.Contains("f11.txt"));
    // A single name stands on its own line between blank lines.
    EXPECT_TRUE(deleteForGoodQuestion({"x.txt"}).Contains("\n\nx.txt\n\n"));
}

TEST_F(FileCommandsTest, RemoveDocumentAndForgetReplacedDocument)
{
    put("a.txt");
    put("b.txt");
    const int a = listed("a.txt");
    const int b = doc("b.txt").getId();
    tagDocument(a, "Work");
    tagDocument(b, "Work");

    removeDocument(TestFolder(), a);
    EXPECT_EQ(0, doc("a.txt").getId());
    EXPECT_EQ(0u, linkCount(a));

    // Passing b as the kept id leaves that row in place. Without a kept id, the row under the name
    // is dropped with its tag links, and an unknown name is ignored.
    forgetReplacedDocument(TestFolder(), "b.txt", b); // the kept id survives
    EXPECT_EQ(b, doc("b.txt").getId());
    forgetReplacedDocument(TestFolder(), "b.txt");
    EXPECT_EQ(0, doc("b.txt").getId());
    EXPECT_EQ(0u, linkCount(b));
    forgetReplacedDocument(TestFolder(), "never listed.txt"); // nothing to forget, no error

    // confirmReplace returns the scripted answer and asks the same text that replaceQuestion
    // builds.
    questions.answers = {true, false};
    EXPECT_TRUE(confirmReplace("x.txt", questions.ask()));
    EXPECT_FALSE(confirmReplace("x.txt", questions.ask()));
    EXPECT_EQ(replaceQuestion("x.txt"), questions.asked[0].first);
}

} // namespace
