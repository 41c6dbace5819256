/*
 * Drives imports into the fixture folder through importPaths and FileTransfer, with a
 * TransferScript that answers every question, then checks the folder's files, the database rows
 * and their tags text, the Trash and the source tree. TransferTest builds a TransferTarget in
 * SetUp from the fixture's folder and database. Each test fills the script's answer queues before
 * an import and reads what the script recorded after it. TransferFaultTest adds a file of the
 * folder's own and a TreeSnapshot of the source tree and the folder, so lostOrChanged can show
 * that a fault lost nothing. MountGuard and PermissionsCount inject faults and undo them when they
 * go out of scope; the last tests call copyFileData and TransferWorker directly.
 */
#include "filelist/FileTransfer.h"
#include "filelist/FileCommands.h"
#include "filelist/FolderModel.h"
#include "filelist/TemporaryCopy.h"
#include "filelist/TransferWork.h"
#include "filelist/TransferWorker.h"
#include "platform/FileAttributes.h"
#include "storage/Connection.h"
#include "storage/TagsText.h"
#include "tests/filelist/FolderFixture.h"
#include "tests/filelist/TransferScript.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <thread>
#include <fcntl.h>
#include <sys/xattr.h>

namespace {

// Gives UTF-8 std::string so gtest can compare with string literals and print readable failure
// messages.
std::string s(const wxString& w) { return w.utf8_string(); }

// Mounts for fault injection (the tests run as root, so permissions alone stop nothing).
// Unmounted when it goes; a test skips when this machine does not allow mounting.
class MountGuard
{
public:
    // Unmounts in the reverse order of mounting, so a mount made inside another is gone before the
    // outer one is detached; MNT_DETACH detaches even a mount that is still busy.
    ~MountGuard()
    {
        for (auto it = m_points.rbegin(); it != m_points.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
    }
    // The size text, such as "64k", becomes the tmpfs "size=" option, so writes past it fail with
    // no space left; the point is recorded only when the mount succeeded.
    bool tmpfs(const wxString& at, const char* size)
    {
        const std::string opts = std::string("size=") + size;
        return record(at, ::mount("tmpfs", s(at).c_str(), "tmpfs", 0, opts.c_str()) == 0);
    }
    // Two steps: bind the path onto itself, then remount that bind read-only. The point is
    // recorded after the first step, so the destructor removes the bind even when the read-only
    // remount fails and false is returned.
    bool readOnly(const wxString& at)
    {
        const std::string p = s(at);
        if (::mount(p.c_str(), p.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        m_points.push_back(p);
        return ::mount(nullptr, p.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

private:
    // Passes `ok` through, so tmpfs() can record and return in one expression.
    bool record(const wxString& at, bool ok)
    {
        if (ok)
            m_points.push_back(s(at));
        return ok;
    }
    std::vector<std::string> m_points;
};

class TransferTest : public FolderFixture
{
protected:
    // The fixture's folder and database must exist before the target points at them.
    void SetUp() override
    {
        FolderFixture::SetUp();
        // `drop` ends with "/", so source() and the tests can append relative names to it
        // directly.
        drop = outside.path() + "/";
        target.folderPath = folder;
        target.databasePath = TestFolderDb();
        // The kept directories are "/", home, the fixture root and the folder itself; the RemDirRF
        // test reuses this list as the set it must refuse.
        target.protectedDirectories = {"/", wxGetHomeDir(), root.path(), folder};
    }

    // A file (and its directories) under the drop source tree.
    wxString source(const wxString& rel, const std::string& content = "data")
    {
        // Every source lives under the outside directory, so a drop never starts inside the folder
        // unless a test asks for it.
        const wxString p = drop + rel;
        // Creates every missing parent, so "dir/sub/b.txt" brings up both dir and sub.
        wxFileName::Mkdir(wxFileName(p).GetPath(), 0777, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(WriteTextFile(p, content)) << s(p);
        return p;
    }
    bool gone(const wxString& p) const
    {
        // lstat, not stat: a link whose target is missing still counts as present; only a missing
        // entry counts as gone.
        struct stat st;
        return ::lstat(p.fn_str(), &st) != 0;
    }
    int tagId(const wxString& name)
    {
        // Id 0 lets the DAO assign the id; insert writes it back into `t`, so the returned id is
        // the one stored.
        TagDO t(0, name);
        TagDAO::insert(t, TestFolderDb());
        return t.getId();
    }
    bool import(const std::vector<wxString>& paths, bool move, int tag = 0)
    {
        // Passes 0 as the tag when the caller names none; the result is what each test checks as
        // the import's success.
        return importPaths(paths, tag, move, target, script);
    }
    // The regular files of the folder, as a load lists them.
    std::set<wxString> folderFiles() const
    {
        // A set gives sorted, duplicate-free names, so it can be compared with rowNames() as a
        // whole.
        std::set<wxString> out;
        wxArrayString all;
        // Without wxDIR_DIRS only the folder's top level is listed; wxDIR_HIDDEN makes dot files,
        // and so temporaries, show up.
        wxDir::GetAllFiles(folder, &all, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        // GetAllFiles gives full paths; only the last component is kept, to match the names rows
        // hold.
        for (const wxString& f : all)
            out.insert(f.AfterLast('/'));
        return out;
    }
    std::set<wxString> rowNames() const
    {
        const std::vector<wxString> v = documentNames();
        return std::set<wxString>(v.begin(), v.end());
    }
    // The rows name exactly the folder's files, now and after the next load.
    void expectRowsMatchFolder()
    {
        // The first comparison proves the import itself kept rows and files in step, before any
        // load can repair a difference.
        EXPECT_EQ(rowNames(), folderFiles()) << "before the next load";
        // A row's tags text names the tags it is linked to, and nothing else.
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb()))
            EXPECT_EQ(s(d.getTags()), s(tagsText(d.getId(), TestFolderDb()))) << s(d.getName());
        // A fresh model loads with tag 0, which the reload cases treat as the load of all files;
        // equal sets afterwards show the load neither added a row for a file left without one nor
        // dropped a row.
        FolderModel model;
        model.setFolderPath(folder, TestFolderDb());
        model.setTypeDescriber([](const wxString&) { return wxString(); });
        EXPECT_TRUE(model.load(0));
        EXPECT_EQ(rowNames(), folderFiles()) << "after the next load";
    }
    // The file that was named `name` in the folder is in the Trash, never destroyed, with
    // its tags and description in its attributes (where the folder keeps attributes).
    void expectInTrash(const wxString& name, const std::string& content, const std::string& tags,
                       const std::string& description)
    {
        // An empty result means no copy of the file was found in the Trash; ASSERT stops the test
        // there, so nothing below reads an empty path.
        const wxString trashed = TrashedCopyOf(path(name));
        ASSERT_FALSE(trashed.empty()) << s(name) << " was destroyed, not put in the Trash";
        EXPECT_EQ(ReadTextFile(trashed), content);
        // Tags and description are checked only where the folder's file system keeps user
        // attributes; elsewhere the content check alone applies.
        if (FileAttributes::supportedIn(folder)) {
            EXPECT_EQ(s(FileAttributes::read(trashed, FileAttributes::kTags).value_or("")), tags);
            EXPECT_EQ(s(FileAttributes::read(trashed, FileAttributes::kComment).value_or("")), description);
        }
    }
    void expectNoTemporaryFiles()
    {
        // folderFiles lists hidden files, so any temporary left over by an import, copy or stop
        // shows up here by its prefix.
        for (const wxString& f : folderFiles())
            EXPECT_FALSE(f.StartsWith(".kestrelmoor-")) << s(f);
    }

    TempDir outside;
    wxString drop; // the source tree, ends with "/"
    TransferTarget target;
    TransferScript script;
};

TEST_F(TransferTest, SeveralFilesMovedWithTheSavedAnswerForTheRest)
{
    // The strip's tag: passed as the import's tag, it must reach the dialog as tagId.
    const int work = tagId("Work");
    const std::vector<wxString> files = {source("a.txt", "A"), source("b.txt", "B"), source("c.txt", "C")};
    // checkedTagIds is an id list with a trailing comma, for example "5," for id 5; saveRest true
    // makes this one answer serve all three files.
    script.tags = {tagAnswer("extra", "from the drop", wxString::Format("%d,", work), true)};

    EXPECT_TRUE(import(files, true, work));

    // Only a.txt is asked; b.txt and c.txt take the saved answer.
    ASSERT_EQ(script.tagQuestions.size(), 1u) << "the saved answer serves the rest";
    EXPECT_EQ(script.tagQuestions[0].fileName, "a.txt");
    EXPECT_EQ(script.tagQuestions[0].tagId, work);
    EXPECT_TRUE(script.tagQuestions[0].several);
    // The dialog is shown before the file is placed, so no row, and no id, exists yet.
    EXPECT_EQ(script.tagQuestions[0].docId, 0) << "the file has no row before it is in place";
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const DocumentDO d = doc(name);
        ASSERT_NE(d.getId(), 0) << name;
        EXPECT_EQ(s(d.getDescription()), "from the drop");
        EXPECT_EQ(d.getTags(), tagsText(d.getId(), TestFolderDb()));
        // Two links per row: the checked Work tag and the tag "extra" typed as new.
        EXPECT_EQ(linkCount(d.getId()), 2u) << name;
        EXPECT_TRUE(gone(drop + name)) << "moved source " << name;
    }
    EXPECT_EQ(content("b.txt"), "B");
    // Every progress report counts out of the 3 files, and only 1 or 2 done are reported here.
    for (const auto& [done, total] : script.progressCalls) {
        EXPECT_EQ(total, 3u);
        EXPECT_TRUE(done == 1 || done == 2) << done;
    }
    EXPECT_TRUE(script.errors.empty()) << script.allErrors();
    expectRowsMatchFolder();
}

TEST_F(TransferTest, CopyKeepsSourcesAndAClosedDialogSkipsOnlyThatFile)
{
    const std::vector<wxString> files = {source("a.txt", "A"), source("b.txt", "B"), source("c.txt", "C")};
    // The closed dialog for b.txt is answered by the one yes/no; No means go on, so c.txt is still
    // asked.
    script.tags = {tagAnswer("one"), std::nullopt, tagAnswer("three")};
    script.yesNo = {false}; // "Stop importing the rest?"

    // A skipped file makes the import as a whole return false even though the others arrived.
    EXPECT_FALSE(import(files, false));

    EXPECT_EQ(script.tagQuestions.size(), 3u);
    EXPECT_TRUE(exists("a.txt"));
    EXPECT_FALSE(exists("b.txt"));
    EXPECT_EQ(doc("b.txt").getId(), 0) << "a closed dialog leaves no row";
    EXPECT_EQ(s(doc("c.txt").getTags()), "three");
    for (const wxString& f : files)
        EXPECT_FALSE(gone(f)) << "copying keeps " << s(f);
    expectRowsMatchFolder();
}

TEST_F(TransferTest, DroppedFoldersAreFlattenedAndRemovedOnlyWhenEverythingArrived)
{
    // Only a move in which every file arrived may remove the dropped folder.
    struct Case
    {
        const char* what;
        bool move;
        bool closeLastDialog;
        bool folderRemains;
    };
    const Case cases[] = {
        {"move", true, false, false},
        {"copy", false, false, true},
        {"move, one dialog closed", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins without the files and rows of the one before it.
        for (const char* n : {"a.txt", "b.txt", ".keep"})
            ::unlink(path(n).fn_str());
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb()))
            DocumentDAOBase::remove(d, TestFolderDb());
        source("dir/a.txt", "A");
        source("dir/sub/b.txt", "B");
        // A file in a hidden directory inside a hidden directory must still be found; the empty
        // directory made next holds nothing to import.
        source("dir/.hidden/empty/.keep", "");
        ::mkdir((drop + "dir/empty").fn_str(), 0755);
        // The third answer goes to b.txt, which comes last after .keep and a.txt in the expanded
        // order.
        script.tags = {tagAnswer(), tagAnswer(),
                       c.closeLastDialog ? std::optional<TagDialogResults>() : tagAnswer()};
        script.tagQuestions.clear();
        if (c.closeLastDialog)
            script.yesNo = {true}; // "Stop importing the rest?": nothing is left anyway

        import({drop + "dir"}, c.move);

        EXPECT_EQ(script.tagQuestions.size(), 3u);
        EXPECT_EQ(script.tagQuestions[0].fileName, ".keep") << "hidden files come along, in name order";
        EXPECT_TRUE(exists("a.txt"));
        // b.txt arrives only when its dialog was answered.
        EXPECT_EQ(exists("b.txt"), !c.closeLastDialog);
        EXPECT_EQ(!gone(drop + "dir"), c.folderRemains);
        if (c.closeLastDialog) {
            EXPECT_EQ(ReadTextFile(drop + "dir/sub/b.txt"), "B") << "the skipped file stays in the dropped folder";
        }
        expectRowsMatchFolder();
        // Removes what remains of the source tree, so the next case builds it afresh.
        std::filesystem::remove_all(s(drop + "dir"));
    }
}

TEST_F(TransferTest, ReplacingAsksWithBothFilesAndKeepsEverythingOnNo)
{
    // The old file has a row, a description and one tag, all of which a No must keep.
    put("x.txt", "old contents");
    const int oldId = addDocument("x.txt", "old description");
    tagDocument(oldId, "Kept");
    const wxString incoming = source("x.txt", "new");

    script.yesNo = {false};
    EXPECT_FALSE(import({incoming}, true));
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(s(script.asked[0].second), "Confirm File Replace");
    const std::string q = s(script.asked[0].first);
    // rfind at position 0 is a starts-with check; "12 B" is the size of "old contents" and "3 B"
    // further on is the size of "new".
    EXPECT_EQ(q.rfind("The folder contains a file named x.txt\n\nWould you like to replace the existing file\n\n"
                      "12 B\nmodified: ", 0), 0u) << q;
    EXPECT_NE(q.find("\n\nwith this one?\n\n3 B\nmodified: "), std::string::npos) << q;
    // After No there is no tag dialog, and the moved source stays where it was.
    EXPECT_TRUE(script.tagQuestions.empty());
    EXPECT_EQ(content("x.txt"), "old contents");
    EXPECT_EQ(doc("x.txt").getId(), oldId);
    EXPECT_EQ(s(doc("x.txt").getDescription()), "old description");
    EXPECT_EQ(linkCount(oldId), 1u);
    EXPECT_FALSE(gone(incoming));

    // The same source is dropped again, and this time Yes replaces the old file.
    script.yesNo = {true};
    script.tags = {tagAnswer("New", "new description")};
    EXPECT_TRUE(import({incoming}, true));
    EXPECT_EQ(content("x.txt"), "new");
    EXPECT_TRUE(gone(incoming));
    EXPECT_EQ(rowNames(), std::set<wxString>{"x.txt"}) << "one row, the new file's";
    // The new file gets a new row; the old row and its links go with the old file.
    EXPECT_NE(doc("x.txt").getId(), oldId);
    EXPECT_EQ(linkCount(oldId), 0u) << "the old file's links go with it";
    EXPECT_EQ(s(doc("x.txt").getTags()), "New");
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
    // The old file keeps its tag and description as attributes in the Trash.
    expectInTrash("x.txt", "old contents", "Kept", "old description");
}

TEST_F(TransferTest, AFileWithoutARowYetIsReplacedLikeAnyOther)
{
    // The file exists in the folder but has no row, as after arriving since the last load.
    put("late.txt", "arrived after the last load");
    script.yesNo = {true};
    script.tags = {tagAnswer()};
    EXPECT_TRUE(import({source("late.txt", "dropped")}, false));
    EXPECT_EQ(content("late.txt"), "dropped");
    EXPECT_TRUE(script.errors.empty()) << script.allErrors();
    EXPECT_TRUE(reports.texts().empty());
    expectRowsMatchFolder();
    // Without a row there are no tags or description to keep, so the Trash copy carries empty
    // ones.
    expectInTrash("late.txt", "arrived after the last load", "", "");
}

TEST_F(TransferTest, TwoDroppedFilesOfOneNameAskBeforeTheSecondReplacesTheFirst)
{
    // Two sources in different directories flatten to one name in the folder.
    const wxString first = source("one/same.txt", "first");
    const wxString second = source("two/same.txt", "second");
    script.tags = {tagAnswer(), tagAnswer()};
    // The second file meets the first one, placed moments before, and Yes lets it replace it.
    script.yesNo = {true};
    EXPECT_TRUE(import({first, second}, false));
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_NE(s(script.asked[0].first).find("with this one?"), std::string::npos);
    EXPECT_EQ(content("same.txt"), "second");
    // One row remains, the second file's.
    EXPECT_EQ(documentNames().size(), 1u);
}

TEST_F(TransferTest, TheReplaceQuestionShowsSizesAndDatesInFull)
{
    // 1536 bytes is shown as "1.5 kB" (1536 / 1024 = 1.5); a size of 0 is shown in words, as "0
    // bytes".
    FileFacts was{1536, wxDateTime(5, wxDateTime::Mar, 2007, 21, 5, 7)};
    FileFacts comes{0, wxDateTime(25, wxDateTime::Dec, 2010, 0, 0, 9)};
    EXPECT_EQ(s(longReplaceQuestion("Report.doc", was, comes)),
              "The folder contains a file named Report.doc\n\nWould you like to replace the existing file\n\n"
              "1.5 kB\nmodified: Monday, March 05, 2007, 09:05:07 PM\n\nwith this one?\n\n"
              "0 bytes\nmodified: Saturday, December 25, 2010, 12:00:09 AM");
}

TEST_F(TransferTest, DroppingTheFolderOntoItselfImportsAndDeletesNothing)
{
    // A file with a row and a subfolder with a file of its own: a wrong move or flatten would
    // change the snapshot.
    put("mine.txt", "stays");
    addDocument("mine.txt");
    ::mkdir(path("sub").fn_str(), 0755);
    WriteTextFile(path("sub/inner.txt"), "inner");
    TreeSnapshot before(s(root.path()));

    // Three drops that lead back into the folder: the folder, its parent the fixture root, and a
    // file already in it; each is a move, so a wrong acceptance would delete a source.
    for (const wxString& dropped : {folder, root.path(), wxString(folder + "mine.txt")}) {
        SCOPED_TRACE(s(dropped));
        // Errors are cleared per drop but not counted; only the snapshot and the absence of
        // dialogs are checked.
        script.errors.clear();
        import({dropped}, true);
        // The snapshot covers the whole fixture root, folder included, so nothing below it may be
        // gone or changed.
        EXPECT_EQ(before.lostOrChanged(), std::vector<std::string>());
        EXPECT_TRUE(script.tagQuestions.empty());
    }
    EXPECT_EQ(rowNames(), std::set<wxString>{"mine.txt"});
}

TEST_F(TransferTest, TheProgramsOwnDatabasesAreNeverImported)
{
    // The data directory is declared as the program's own before the drops.
    const wxString database = source("data/app.dat", "live database");
    source("elsewhere.txt", "not imported either: its folder holds the databases");
    // The set of the program's data directories, checked for each dropped path.
    target.ownDataDirectories = {drop + "data"};
    TreeSnapshot before(s(drop));

    // The database file, its directory, and the outside directory that contains it: each is
    // refused with one error.
    for (const wxString& dropped : {database, wxString(drop + "data"), outside.path()}) {
        SCOPED_TRACE(s(dropped));
        script.errors.clear();
        // elsewhere.txt comes with the outside directory but is not imported either; its folder
        // holds the databases.
        EXPECT_FALSE(import({dropped}, true));
        EXPECT_EQ(script.errors.size(), 1u);
        EXPECT_EQ(before.lostOrChanged(), std::vector<std::string>());
    }
    EXPECT_TRUE(script.tagQuestions.empty());
    EXPECT_TRUE(documentNames().empty());
}

TEST_F(TransferTest, ASubfolderOfTheFolderIsFlattenedIntoIt)
{
    ::mkdir(path("sub").fn_str(), 0755);
    WriteTextFile(path("sub/inner.txt"), "inner");
    script.tags = {tagAnswer()};
    // The subfolder's file is flattened into the folder, and the emptied subfolder is removed, as
    // for any moved folder.
    EXPECT_TRUE(import({folder + "sub"}, true));
    EXPECT_EQ(content("inner.txt"), "inner");
    EXPECT_FALSE(exists("sub"));
}

TEST_F(TransferTest, ExpansionNeverFollowsLinks)
{
    source("tree/a.txt");
    source("tree/sub/b.txt");
    source(".outside/secret.txt");
    // "up" points to the tree, "self" to its own directory and "out" to a hidden directory outside
    // the tree; following any of them could loop or leave the dropped tree.
    ASSERT_EQ(0, ::symlink("..", (drop + "tree/sub/up").fn_str()));
    ASSERT_EQ(0, ::symlink(".", (drop + "tree/self").fn_str()));
    ASSERT_EQ(0, ::symlink((drop + ".outside").fn_str(), (drop + "tree/out").fn_str()));

    // A time limit catches an expansion that follows the two link loops.
    const auto start = std::chrono::steady_clock::now();
    std::vector<wxString> unreadable;
    // The second path, loose.txt, is never created, yet the expected result lists it as given,
    // after the tree.
    const std::vector<wxString> files = expandDroppedPaths({drop + "tree", drop + "loose.txt"}, &unreadable);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Links come back as entries of their own, in name order among the tree's files, and nothing
    // below them is listed.
    const std::vector<wxString> expected = {drop + "tree/a.txt", drop + "tree/out", drop + "tree/self",
                                            drop + "tree/sub/b.txt", drop + "tree/sub/up", drop + "loose.txt"};
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(unreadable.empty());
}

TEST_F(TransferTest, RemDirRFRefusesRootsAndKeptFoldersAndNeverFollowsLinks)
{
    std::vector<wxString> reported;
    auto report = [&](const wxString& t) { reported.push_back(t); };
    // The same kept directories the import's target uses.
    const std::vector<wxString> keep = target.protectedDirectories;

    // "/." is the root by another spelling and folder + "../" is the fixture root; each must be
    // refused after its path is normalised.
    for (const wxString& dir : {wxString("/"), wxString("/."), wxGetHomeDir(), root.path(), folder,
                                wxString(folder + "../")}) {
        SCOPED_TRACE(s(dir));
        reported.clear();
        // Each refusal returns false and reports exactly once, beginning "Refusing to delete".
        EXPECT_FALSE(RemDirRF(dir, keep, report));
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_TRUE(reported[0].StartsWith("Refusing to delete")) << s(reported[0]);
    }
    EXPECT_TRUE(wxDirExists(folder));

    reported.clear();
    // A missing directory is a failure with its own exact message.
    EXPECT_FALSE(RemDirRF(drop + "nothing", keep, report));
    EXPECT_EQ(reported, std::vector<wxString>{drop + "nothing does not exist.  Could not remove directory."});

    source("victim/sub/f.txt");
    source("precious/p.txt", "precious");
    // One link inside the tree to be removed, and one link standing alone, both pointing at a
    // directory that must survive.
    ASSERT_EQ(::symlink((drop + "precious").fn_str(), (drop + "victim/sub/link").fn_str()), 0);
    ASSERT_EQ(::symlink((drop + "precious").fn_str(), (drop + "dirlink").fn_str()), 0);
    reported.clear();
    // Removing a link to a directory fails instead of emptying what it points to.
    EXPECT_FALSE(RemDirRF(drop + "dirlink", keep, report)) << "a link is not a directory to empty";
    // Removing the tree removes the link inside it, never the directory the link points to.
    EXPECT_TRUE(RemDirRF(drop + "victim", keep, report));
    EXPECT_TRUE(gone(drop + "victim"));
    EXPECT_EQ(ReadTextFile(drop + "precious/p.txt"), "precious");
}

TEST_F(TransferTest, ARowDraggedOutGoesOnlyWhenItsFileLeft)
{
    put("out.txt");
    const int id = addDocument("out.txt", "described");
    // The file is still in the folder, so the row stays and false is returned.
    EXPECT_FALSE(forgetDraggedOutDocument(TestFolder(), id));
    EXPECT_EQ(doc("out.txt").getId(), id);
    ::unlink(path("out.txt").fn_str());
    // Once the file is gone, the row is removed and true returned.
    EXPECT_TRUE(forgetDraggedOutDocument(TestFolder(), id));
    EXPECT_EQ(doc("out.txt").getId(), 0);
    EXPECT_FALSE(forgetDraggedOutDocument(TestFolder(), id)) << "already gone";
}

TEST_F(TransferTest, CreateFileInFolderWritesRegistersAndAsksBeforeReplacing)
{
    // The bytes are UTF-8; the content check shows they are written as given, and a non-zero id
    // means a row was made.
    const int id = createFileInFolder(TestFolder(), "note.txt", wxString::FromUTF8("caf\xc3\xa9"), script);
    ASSERT_NE(id, 0);
    EXPECT_EQ(content("note.txt"), "caf\xc3\xa9");
    EXPECT_EQ(doc("note.txt").getId(), id);
    // A tag linked to the first file, to be found in the Trash copy later.
    tagDocument(id, "Notes");

    script.yesNo = {false};
    // A No to the replace question creates nothing and returns 0, leaving file and links as they
    // were.
    EXPECT_EQ(createFileInFolder(TestFolder(), "note.txt", "other", script), 0);
    // Unlike the drop's question, this one names the file but shows no sizes or dates.
    EXPECT_EQ(s(script.asked.at(0).first),
              "The folder contains a file named note.txt\n\nWould you like to replace it?");
    EXPECT_EQ(content("note.txt"), "caf\xc3\xa9");
    EXPECT_EQ(linkCount(id), 1u);

    script.yesNo = {true};
    // Yes replaces: a new row with a new id, the old row's links removed, the old file put in the
    // Trash.
    const int second = createFileInFolder(TestFolder(), "note.txt", "other", script);
    EXPECT_NE(second, 0);
    EXPECT_EQ(content("note.txt"), "other");
    EXPECT_EQ(rowNames(), std::set<wxString>{"note.txt"});
    EXPECT_EQ(linkCount(id), 0u);
    expectInTrash("note.txt", "caf\xc3\xa9", "Notes", "");

    // A name that climbs out, an empty name and ".." each return 0 with exactly one error.
    for (const wxString& bad : {wxString("../escape.txt"), wxString(""), wxString("..")}) {
        script.errors.clear();
        EXPECT_EQ(createFileInFolder(TestFolder(), bad, "x", script), 0) << s(bad);
        EXPECT_EQ(script.errors.size(), 1u);
    }
    // root.file names the fixture root, the folder's parent, where "../escape.txt" would have
    // landed.
    EXPECT_FALSE(wxFileExists(root.file("escape.txt")));
}

// ---- Reloads while an import is under way ----

// A reload of the folder while a tag dialog of the import is open finds nothing of the
// unfinished file to delete, keeps the files that arrived before and the file about to be
// replaced, and does not wait for a lock of the import.
TEST_F(TransferTest, AReloadDuringTheTagDialogLosesNothing)
{
    // Every mix of new or replaced file and a load of all files or of one tag.
    struct Case
    {
        const char* what;
        bool replacing;
        int tag;
    };
    const Case cases[] = {
        {"new file, reload of all files", false, 0},
        {"replacing a file, reload of all files", true, 0},
        {"new file, reload of one tag", false, 1},
        {"replacing a file, reload of one tag", true, 1},
    };
    // The tag the filtered reload uses, and the tag the replaced file already carries.
    const int filter = tagId("Filter");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder and no rows.
        for (const wxString& f : folderFiles())
            ::unlink(path(f).fn_str());
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb()))
            removeDocument(TestFolder(), d.getId());
        int oldId = 0;
        if (c.replacing) {
            put("report.txt", "old");
            oldId = addDocument("report.txt", "old description");
            tagDocument(oldId, "Filter");
        }
        const wxString first = source("first.txt", "first"), report = source("report.txt", "new");
        script.yesNo = {true};
        // The first answer is for first.txt; the second for report.txt, typed while the reload
        // below runs.
        script.tags = {tagAnswer("Early"),
                       tagAnswer("Typed, Filter", "typed while the folder was reloaded")};
        script.tagQuestions.clear();
        bool reloadedWithoutRow = false;
        // Runs while report.txt's dialog is open: first.txt has arrived and report.txt has not.
        script.beforeTags["report.txt"] = [&] {
            FolderModel model;
            model.setFolderPath(folder, TestFolderDb());
            model.setTypeDescriber([](const wxString&) { return wxString(); });
            const auto start = std::chrono::steady_clock::now();
            // A fresh model loads either all files or only the Filter tag's files; five seconds is
            // the bound for not waiting on the import.
            EXPECT_TRUE(model.load(c.tag ? filter : 0));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "waited for a lock";
            EXPECT_NE(doc("first.txt").getId(), 0) << "the file that arrived before keeps its row";
            EXPECT_EQ(s(doc("first.txt").getTags()), "Early");
            if (c.replacing) {
                EXPECT_EQ(doc("report.txt").getId(), oldId) << "the file to be replaced is still there";
                EXPECT_EQ(linkCount(oldId), 1u);
            }
            // When replacing, the old row is expected; for a new file no row may exist while its
            // dialog is open.
            reloadedWithoutRow = c.replacing || doc("report.txt").getId() == 0;
        };

        EXPECT_TRUE(import({first, report}, true));

        EXPECT_TRUE(reloadedWithoutRow) << "a new file has no row while its dialog is open";
        EXPECT_EQ(content("report.txt"), "new");
        const DocumentDO d = doc("report.txt");
        ASSERT_NE(d.getId(), 0);
        EXPECT_NE(d.getId(), oldId);
        EXPECT_EQ(s(d.getDescription()), "typed while the folder was reloaded");
        // "Typed, Filter" is split, trimmed and stored in name order as "Filter,Typed".
        EXPECT_EQ(s(d.getTags()), "Filter,Typed");
        EXPECT_EQ(linkCount(oldId), 0u);
        EXPECT_TRUE(script.errors.empty()) << script.allErrors();
        expectRowsMatchFolder();
        // The function captures this iteration's case and flag by reference; clearing it leaves
        // nothing that refers to them once the iteration ends.
        script.beforeTags.clear();
    }
}

// A load reads the folder before it locks the database. An import that puts its file in
// place and writes its row in between must not lose the row to that load (the second
// connection here plays the import of another process).
TEST_F(TransferTest, ALoadThatReadTheFolderBeforeAnImportFinishedKeepsTheRow)
{
    // A second connection to the same database, as another process's import would hold.
    Connection other(TestFolderDb());
    // An exclusive transaction blocks the load's database step until the commit.
    other.db().Begin(WXSQLITE_TRANSACTION_EXCLUSIVE);

    FolderModel model;
    model.setFolderPath(folder, TestFolderDb());
    model.setTypeDescriber([](const wxString&) { return wxString(); });
    bool loaded = false;
    // The load runs on its own thread, so it can block while this thread writes.
    std::thread reload([&] { loaded = model.load(0); });
    // Let the load read the folder (still without the file) and wait for the database.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // The file is placed after the load has already read the folder without it.
    put("arrived.txt", "in place before its row");
    DocumentDO row(0, "arrived.txt", "described", "Tagged");
    DocumentDAOBase::insert(row, other.db());
    // The commit releases the load, which must keep the row although its folder listing lacks the
    // file.
    other.db().Commit();
    reload.join();

    EXPECT_TRUE(loaded);
    EXPECT_EQ(doc("arrived.txt").getId(), row.getId());
    EXPECT_EQ(s(doc("arrived.txt").getDescription()), "described");
    // findRow returns -1 when the model lists no such row.
    EXPECT_NE(model.findRow(row.getId()), -1) << "and it is listed";
}

// ---- Fault injection: what the user is told, and that nothing that was there is lost ----

class TransferFaultTest : public TransferTest
{
protected:
    // The folder's own file with a description and a tag, and its row.
    void existingFile()
    {
        // keepId is used by expectExistingFileUntouched, so this must run first in each test that
        // calls it.
        put("keep.txt", "the folder's own");
        keepId = addDocument("keep.txt", "own description");
        tagDocument(keepId, "Own");
    }
    void expectExistingFileUntouched()
    {
        EXPECT_EQ(content("keep.txt"), "the folder's own");
        EXPECT_EQ(doc("keep.txt").getId(), keepId);
        EXPECT_EQ(s(doc("keep.txt").getDescription()), "own description");
        EXPECT_EQ(linkCount(keepId), 1u);
    }
    void snapshot()
    {
        // The snapshot covers both the source tree and the folder, taken after setup and before
        // the fault.
        before = TreeSnapshot(s(drop));
        before.add(s(folder));
    }
    // Prints what the user saw, for the reliability table.
    void show(const char* fault)
    {
        // Each line starts with "[fault]", so the output can be gathered into one table.
        std::printf("[fault] %s: %zu error(s)\n", fault, script.errors.size());
        for (const wxString& e : script.errors)
            std::printf("[fault]   %s\n", s(e).c_str());
    }

    int keepId = 0;
    TreeSnapshot before;
};

TEST_F(TransferFaultTest, SourceVanishesMidBatch)
{
    existingFile();
    // Two answers: a.txt and c.txt; b.txt never reaches its dialog.
    const wxString a = source("a.txt", "A"), b = source("b.txt", "B"), c = source("c.txt", "C");
    script.tags = {tagAnswer("t"), tagAnswer()};
    // b.txt disappears while a.txt's dialog is open, after the drop was expanded.
    script.beforeTags["a.txt"] = [&] { ::unlink(b.fn_str()); };
    snapshot();

    EXPECT_FALSE(import({a, b, c}, true));
    show("source vanishes mid-batch");
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_NE(s(script.errors[0]).find("b.txt\" is no longer there"), std::string::npos);
    EXPECT_TRUE(exists("a.txt") && exists("c.txt"));
    // The three sources are allowed to be gone (moved or vanished); nothing else may have changed.
    EXPECT_EQ(before.lostOrChanged({s(a), s(b), s(c)}), std::vector<std::string>());
    expectExistingFileUntouched();
    expectRowsMatchFolder();
}

TEST_F(TransferFaultTest, TargetFolderNotWritable)
{
    existingFile();
    const wxString incoming = source("keep.txt", "replacement"), fresh = source("fresh.txt", "fresh");
    // Mounted after the sources are created, so only the folder turns read-only.
    MountGuard mounts;
    // The read-only mount covers the folder, so writes to it fail even for root.
    if (!mounts.readOnly(folder))
        GTEST_SKIP() << "cannot make a read-only bind mount here";
    snapshot();
    script.yesNo = {true};
    script.tags = {tagAnswer("x", "d"), tagAnswer("y")};

    EXPECT_FALSE(import({incoming, fresh}, true));
    show("target folder not writable (read-only bind mount)");
    // One error for the replacement and one for the new file.
    EXPECT_EQ(script.errors.size(), 2u);
    // A failed copy of a move leaves its source in place, and the snapshot finds everything as it
    // was.
    EXPECT_EQ(before.lostOrChanged(), std::vector<std::string>()) << "moved sources stay when the copy failed";
    expectExistingFileUntouched();
    EXPECT_EQ(rowNames(), std::set<wxString>{"keep.txt"});
    expectRowsMatchFolder();
}

TEST_F(TransferFaultTest, DiskFull)
{
    // Mounted before existingFile, so keep.txt lives on the small tmpfs.
    MountGuard mounts;
    if (!mounts.tmpfs(folder, "64k"))
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    existingFile();
    // 256 KiB, four times the 64 KiB tmpfs, so neither big file can fit.
    const std::string big(256 * 1024, 'z');
    const wxString replacing = source("keep.txt", big), fresh = source("fresh.bin", big),
                   small = source("small.txt", "fits");
    snapshot();
    script.yesNo = {true};
    // One saved answer for all three files, after Yes to replacing keep.txt.
    script.tags = {tagAnswer("x", "new description", "", true)};

    EXPECT_FALSE(import({replacing, fresh, small}, true));
    show("disk full (64 KiB tmpfs)");
    // The two big files fail, each with the system's no-space text; small.txt arrives.
    EXPECT_EQ(script.errors.size(), 2u);
    for (const wxString& e : script.errors)
        EXPECT_NE(s(e).find("No space left on device"), std::string::npos) << s(e);
    // Only small.txt's source may be gone; both big sources must stay.
    EXPECT_EQ(before.lostOrChanged({s(small)}), std::vector<std::string>());
    EXPECT_EQ(content("small.txt"), "fits") << "a file that fits still arrives";
    expectExistingFileUntouched();
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
}

// Where the folder's file system has no Trash, the file a drop would replace would be lost
// for good: nothing is replaced, the user is told why, and the moved source stays.
TEST_F(TransferFaultTest, NoTrashNoReplacement)
{
    // Mounting first puts keep.txt on tmpfs, a file system with no Trash.
    MountGuard mounts;
    if (!mounts.tmpfs(folder, "1m"))
        GTEST_SKIP() << "cannot mount tmpfs here";
    existingFile();
    const wxString incoming = source("keep.txt", "replacement"), fresh = source("fresh.txt", "fresh");
    snapshot();
    script.yesNo = {true};
    script.tags = {tagAnswer("x", "d"), tagAnswer("y")};

    EXPECT_FALSE(import({incoming, fresh}, true));
    show("no Trash on the folder's file system (tmpfs)");
    // Only the replacement fails; fresh.txt arrives normally.
    ASSERT_EQ(script.errors.size(), 1u) << script.allErrors();
    EXPECT_NE(s(script.errors[0]).find("\"keep.txt\" was not replaced: its file system has no Trash"),
              std::string::npos) << s(script.errors[0]);
    // fresh.txt's source may be gone (moved); keep.txt's source stays.
    EXPECT_EQ(before.lostOrChanged({s(fresh)}), std::vector<std::string>()) << "the source of keep.txt stays";
    expectExistingFileUntouched();
    EXPECT_EQ(content("fresh.txt"), "fresh") << "the rest of the drop goes on";
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
}

TEST_F(TransferFaultTest, NameAlreadyTakenByASubfolder)
{
    existingFile();
    ::mkdir(path("report").fn_str(), 0755);
    WriteTextFile(path("report/inside.txt"), "inside");
    // source() writes a plain file named "report", so the drop meets that directory by name.
    const wxString incoming = source("report", "a file called report");
    snapshot();

    EXPECT_FALSE(import({incoming}, true));
    show("name taken by a subfolder of the folder");
    ASSERT_EQ(script.errors.size(), 1u);
    // The error names the subfolder; neither the directory nor its file is touched.
    EXPECT_NE(s(script.errors[0]).find("subfolder named \"report\""), std::string::npos);
    EXPECT_EQ(before.lostOrChanged(), std::vector<std::string>());
    expectExistingFileUntouched();
    expectRowsMatchFolder();
}

// Makes permission bits count for this thread while it lives, root or not: without the
// capabilities that let root read and write past them, a mode-000 file cannot be read and
// a mode-555 directory loses no entry.
class PermissionsCount
{
public:
    PermissionsCount()
    {
        // Reads the thread's current capability sets into both data words; on failure nothing is
        // changed and the destructor does nothing.
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Copies the saved sets, so the originals stay intact for the destructor to restore.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // The three capability numbers fit in the first 32-bit word; only the effective set is
        // cleared, so the permitted set still allows them back later.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        // Restoring is tried only when this capset succeeded.
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionsCount()
    {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // Version 3 headers go with two data words; pid 0 names the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_changed = false;
};

// Checks an import makes before and after the questions: a source it cannot read, a moved
// source it cannot delete, paths ending in "." or "..", and a tag dialog closed in a batch.
TEST_F(TransferFaultTest, ImportChecks)
{
    // One case per check, each run on a freshly built source tree.
    struct Case
    {
        const char* what;
        std::vector<const char*> drop;            // paths under the source tree
        std::vector<std::optional<TagDialogResults>> tags;
        std::deque<bool> yesNo;
        std::set<wxString> arrived;               // the folder's files afterwards
        std::vector<const char*> staying;         // sources still there afterwards
        std::vector<const char*> goneFromSource;  // sources (or folders) gone afterwards
        // Text of the only error expected, or null when none is expected.
        const char* error;                        // a text of the only error, or none
        size_t tagQuestions;
        bool ok;                                  // what the import returns
    };
    // Cases, in order: unreadable file; move out of a read-only directory; "dir/."; "dir/sub/..";
    // a closed dialog with Yes; and with No.
    const Case cases[] = {
        {"unreadable file: told before any dialog", {"locked.txt", "ok.txt"}, {tagAnswer()}, {},
         {"ok.txt"}, {"locked.txt"}, {"ok.txt"}, "locked.txt\" cannot be read", 1, false},
        {"move out of a read-only directory keeps the original", {"ro/a.txt"}, {tagAnswer("t")}, {},
         {"a.txt"}, {"ro/a.txt"}, {}, "the original could not be removed", 1, true},
        {"dir/. is the directory itself", {"dir/."}, {tagAnswer(), tagAnswer()}, {},
         {"a.txt", "b.txt"}, {"sibling.txt"}, {"dir"}, nullptr, 2, true},
        {"dir/sub/.. is the directory itself", {"dir/sub/.."}, {tagAnswer(), tagAnswer()}, {},
         {"a.txt", "b.txt"}, {"sibling.txt"}, {"dir"}, nullptr, 2, true},
        {"dialog closed in a batch, Yes: the rest stays", {"a.txt", "b.txt", "c.txt"},
         {tagAnswer(), std::nullopt}, {true}, {"a.txt"}, {"b.txt", "c.txt"}, {"a.txt"}, nullptr, 2, false},
        {"dialog closed in a batch, No: the next file comes", {"a.txt", "b.txt", "c.txt"},
         {tagAnswer(), std::nullopt, tagAnswer()}, {false}, {"a.txt", "c.txt"}, {"b.txt"}, {"a.txt", "c.txt"},
         nullptr, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder, the rows and the source tree, so each case starts the same.
        for (const wxString& f : folderFiles())
            ::unlink(path(f).fn_str());
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb()))
            DocumentDAOBase::remove(d, TestFolderDb());
        std::filesystem::remove_all(s(drop));
        ::mkdir(drop.fn_str(), 0755);
        // Each file holds its own name as content, giving every source different bytes.
        for (const char* n : {"a.txt", "b.txt", "c.txt", "ok.txt", "sibling.txt", "dir/a.txt", "dir/sub/b.txt"})
            source(n, n);
        ::chmod(source("locked.txt").fn_str(), 0);
        source("ro/a.txt", "read-only directory");
        ::chmod((drop + "ro").fn_str(), 0555);
        // A fresh script, so no answers or records carry over from the case before.
        script = TransferScript();
        script.tags.assign(c.tags.begin(), c.tags.end());
        script.yesNo = c.yesNo;
        std::vector<wxString> paths;
        for (const char* p : c.drop)
            paths.push_back(drop + p);

        bool ok;
        {
            // Only the import runs without the override; the setup and cleanup around it keep
            // their capabilities.
            PermissionsCount permissions;
            ok = import(paths, true);
        }
        ::chmod((drop + "ro").fn_str(), 0755);

        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(folderFiles(), c.arrived);
        EXPECT_EQ(script.tagQuestions.size(), c.tagQuestions);
        for (const char* p : c.staying)
            EXPECT_FALSE(gone(drop + p)) << p << " stays where it was";
        for (const char* p : c.goneFromSource)
            EXPECT_TRUE(gone(drop + p)) << p << " was moved";
        if (c.error) {
            ASSERT_EQ(script.errors.size(), 1u) << script.allErrors();
            EXPECT_NE(s(script.errors[0]).find(c.error), std::string::npos) << s(script.errors[0]);
            // Each such error also tells that the source stays where it is.
            EXPECT_NE(s(script.errors[0]).find("stays where it is"), std::string::npos) << s(script.errors[0]);
        } else {
            EXPECT_TRUE(script.errors.empty()) << script.allErrors();
        }
        // A case with a yes/no answer asks exactly one question, the stop question after the
        // closed dialog.
        if (!c.yesNo.empty()) {
            ASSERT_EQ(script.asked.size(), 1u);
            EXPECT_EQ(s(script.asked[0].first), "Stop importing the rest?");
        }
        expectRowsMatchFolder();
    }
}

TEST_F(TransferFaultTest, TreeWithLinkLoopsAndALinkToOutside)
{
    existingFile();
    source("tree/a.txt", "A");
    source("tree/sub/b.txt", "B");
    const wxString outsideFile = source(".elsewhere/shared.txt", "shared, not ours");
    // Two link loops, a link to a file outside the tree, and a link to a directory outside it.
    ASSERT_EQ(::symlink("..", (drop + "tree/sub/up").fn_str()), 0);
    ASSERT_EQ(::symlink((drop + "tree").fn_str(), (drop + "tree/again").fn_str()), 0);
    ASSERT_EQ(::symlink(outsideFile.fn_str(), (drop + "tree/shared.txt").fn_str()), 0);
    ASSERT_EQ(::symlink((drop + ".elsewhere").fn_str(), (drop + "tree/elsewhere").fn_str()), 0);
    snapshot();
    // One saved answer for every file of the tree.
    script.tags = {tagAnswer("", "", "", true)};

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(import({drop + "tree"}, true));
    // Five seconds is the bound for not following the loops.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    show("dropped tree with link loops and links to outside");

    EXPECT_EQ(content("a.txt"), "A");
    EXPECT_EQ(content("b.txt"), "B");
    EXPECT_EQ(content("shared.txt"), "shared, not ours") << "a link to a file brings a copy of the file";
    EXPECT_EQ(ReadTextFile(outsideFile), "shared, not ours") << "what a link points to is never touched";
    // The three links to directories (up, again, elsewhere) are left behind, each with an error.
    EXPECT_EQ(script.errors.size(), 3u) << "the three links to folders stay behind: " << script.allErrors();
    EXPECT_FALSE(gone(drop + "tree")) << "links left behind keep the dropped folder";
    // The two files and the link to a file may be gone from the source; the outside file and the
    // links to directories must remain.
    EXPECT_EQ(before.lostOrChanged({s(drop + "tree/a.txt"), s(drop + "tree/sub/b.txt"),
                                    s(drop + "tree/shared.txt")}),
              std::vector<std::string>());
    expectExistingFileUntouched();
    expectRowsMatchFolder();
}


// ---- What a file carries, moves that are renames, copies on a worker ----

std::string xattr(const wxString& path, const char* name)
{
    char buf[4096];
    const ssize_t n = ::getxattr(path.fn_str(), name, buf, sizeof buf);
    // "(none)" marks a missing attribute, so a failed read differs from an empty value.
    return n < 0 ? std::string("(none)") : std::string(buf, static_cast<size_t>(n));
}

void setXattr(const wxString& path, const char* name, const std::string& value)
{
    // ASSERT inside a void helper ends only this helper, not the calling test.
    ASSERT_EQ(0, ::setxattr(path.fn_str(), name, value.data(), value.size(), 0)) << s(path) << " " << name;
}

// A file of `mib` MiB of real data (not sparse), so its copy takes a while.
wxString bigFile(const wxString& path, int mib)
{
    // Truncates, so calling twice on one path leaves only the new data.
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    std::string block(1 << 20, 'k');
    for (int i = 0; i < mib; ++i) {
        // The first byte of each MiB block changes (a to z, then again), so every block is written
        // out with real data.
        block[0] = static_cast<char>('a' + i % 26);
        EXPECT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    }
    ::close(fd);
    return path;
}

TEST_F(TransferTest, AnImportKeepsWhatTheFileCarries)
{
    const int work = tagId("Work");
    const int tax = tagId("Tax");
    struct Case
    {
        const char* what;
        bool move;
    } cases[] = {{"copy", false}, {"move", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString name = wxString(c.what) + ".txt";
        const wxString src = source(name, "carried");
        // The file carries two tags, a description, and one more user attribute the import should
        // not know about.
        setXattr(src, "user.xdg.tags", "Tax,Home");
        setXattr(src, "user.xdg.comment", "receipt");
        setXattr(src, "user.origin", "scanner");
        // What the user sees and leaves as it is: the file's own tags ticked (Home typed as
        // new, there is no such tag yet), the strip's tag too, the description filled in.
        script.tags = {tagAnswer("Home", "receipt", wxString::Format("%d,%d,", tax, work))};

        EXPECT_TRUE(import({src}, c.move, work)) << script.allErrors();

        ASSERT_EQ(script.carried.count(name), 1u) << "the dialog is told what the file carries";
        // The file's tags reach the dialog in the order the attribute lists them.
        EXPECT_EQ(script.carried[name].tagNames, (std::vector<wxString>{"Tax", "Home"}));
        EXPECT_EQ(s(script.carried[name].description), "receipt");
        EXPECT_EQ(script.tagQuestions.back().tagId, work) << "and the strip's tag";
        // The row and the attribute hold the union in name order.
        EXPECT_EQ(s(doc(name).getTags()), "Home,Tax,Work");
        EXPECT_EQ(s(doc(name).getDescription()), "receipt");
        EXPECT_EQ(xattr(path(name), "user.xdg.tags"), "Home,Tax,Work");
        EXPECT_EQ(xattr(path(name), "user.xdg.comment"), "receipt");
        // Attributes other than tags and description are copied too.
        EXPECT_EQ(xattr(path(name), "user.origin"), "scanner") << "the file's other attributes come along";
        EXPECT_EQ(gone(src), c.move);
        if (!c.move) {
            EXPECT_EQ(xattr(src, "user.xdg.tags"), "Tax,Home") << "a copied source is left as it was";
        }
    }
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
}

TEST_F(TransferTest, TheSavedAnswerForTheRestKeepsEachFilesOwnTagsAndDescription)
{
    const wxString a = source("a.txt", "A"), b = source("b.txt", "B"), c = source("c.txt", "C");
    // b carries its own tag and description, c two tags with a space after the comma, a nothing.
    setXattr(b, "user.xdg.tags", "Own");
    setXattr(b, "user.xdg.comment", "b's own");
    setXattr(c, "user.xdg.tags", "Mine, Own");
    // The first file carries nothing; its answer is kept for the rest.
    script.tags = {tagAnswer("extra", "", "", true)};

    EXPECT_TRUE(import({a, b, c}, false)) << script.allErrors();

    // One dialog for all three; the saved answer merges with each file's own tags.
    ASSERT_EQ(script.tagQuestions.size(), 1u);
    EXPECT_EQ(s(doc("a.txt").getTags()), "extra");
    EXPECT_EQ(s(doc("b.txt").getTags()), "Own,extra");
    // The saved answer had an empty description, so b keeps its own.
    EXPECT_EQ(s(doc("b.txt").getDescription()), "b's own");
    // "Mine, Own" is trimmed and merged with the saved tag in name order.
    EXPECT_EQ(s(doc("c.txt").getTags()), "Mine,Own,extra");
    EXPECT_EQ(xattr(path("b.txt"), "user.xdg.tags"), "Own,extra");

    // A description typed in the dialog is the same info for all of them.
    const wxString d = source("d.txt", "D"), e = source("e.txt", "E");
    setXattr(e, "user.xdg.comment", "e's own");
    TagDialogResults typed = tagAnswer("", "for all", "", true);
    // A description the user edited in the dialog replaces each file's own, so e.txt takes it.
    typed.descriptionEdited = true;
    script.tags = {typed};
    EXPECT_TRUE(import({d, e}, false)) << script.allErrors();
    EXPECT_EQ(s(doc("e.txt").getDescription()), "for all");
}

TEST_F(TransferTest, AMoveWithinOneFileSystemIsARename)
{
    const wxString src = source("moved.txt", "same bytes");
    setXattr(src, "user.origin", "scanner");
    // Both times set to a fixed old second, so a copy with a fresh time would show.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, src.fn_str(), old, 0));
    struct stat before;
    ASSERT_EQ(0, ::stat(src.fn_str(), &before));
    struct stat folderStat;
    ASSERT_EQ(0, ::stat(folder.fn_str(), &folderStat));
    // Only on one file system can a move be a rename.
    if (folderStat.st_dev != before.st_dev)
        GTEST_SKIP() << "the temporary directory and the folder are on different file systems";
    script.tags = {tagAnswer("t")};

    EXPECT_TRUE(import({src}, true)) << script.allErrors();

    struct stat after;
    ASSERT_EQ(0, ::stat(path("moved.txt").fn_str(), &after));
    // The same inode proves the file was renamed, not copied.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a copy";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(xattr(path("moved.txt"), "user.origin"), "scanner");
    // The tag given in the dialog is written to the moved file's attributes.
    EXPECT_EQ(xattr(path("moved.txt"), "user.xdg.tags"), "t");
    EXPECT_TRUE(gone(src));
    EXPECT_EQ(s(doc("moved.txt").getTags()), "t");
    expectRowsMatchFolder();
}

TEST_F(TransferTest, AcrossFileSystemsAMoveIsACopyThatKeepsHolesAndAttributes)
{
    MountGuard mounts;
    // A tmpfs inside the source tree stands as the other file system.
    const wxString mount = drop + "tmpfs";
    ASSERT_TRUE(wxMkdir(mount));
    if (!mounts.tmpfs(mount, "64m"))
        GTEST_SKIP() << "cannot mount tmpfs here";
    // 3 GiB that take almost no space: a few bytes at the start, the middle and the end.
    const wxString sparse = mount + "/sparse.img";
    // 3 GiB (3 << 30); only a few bytes are written, at the start, the middle and the last four
    // bytes.
    const std::uint64_t size = 3ull << 30;
    {
        const int fd = ::open(sparse.fn_str(), O_WRONLY | O_CREAT, 0640);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(::pwrite(fd, "middle", 6, static_cast<off_t>(size / 2)), 6);
        ASSERT_EQ(::pwrite(fd, "tail", 4, static_cast<off_t>(size - 4)), 4);
        ::close(fd);
    }
    setXattr(sparse, "user.xdg.tags", "Disk");
    const wxString small = mount + "/small.txt";
    ASSERT_TRUE(WriteTextFile(small, "small"));
    // The saved answer is given for small.txt, which comes first in the drop.
    script.tags = {tagAnswer("", "", "", true)};

    // The first file's answer (no tags) is kept for the rest; the big one keeps its own tag.
    EXPECT_TRUE(import({small, sparse}, true)) << script.allErrors();

    struct stat st;
    ASSERT_EQ(0, ::stat(path("sparse.img").fn_str(), &st));
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), size);
    // 512-byte blocks: under 16 MiB allocated for a 3 GiB file shows the holes were not filled in.
    EXPECT_LT(st.st_blocks * 512, 16 << 20) << "holes stay holes";
    const int fd = ::open(path("sparse.img").fn_str(), O_RDONLY);
    char buf[8] = {};
    EXPECT_EQ(::pread(fd, buf, 6, static_cast<off_t>(size / 2)), 6);
    EXPECT_EQ(std::string(buf, 6), "middle");
    EXPECT_EQ(::pread(fd, buf, 4, static_cast<off_t>(size - 4)), 4);
    EXPECT_EQ(std::string(buf, 4), "tail");
    ::close(fd);
    // The big file keeps its own tag, "Disk", beside the saved empty answer.
    EXPECT_EQ(s(doc("sparse.img").getTags()), "Disk");
    EXPECT_EQ(xattr(path("sparse.img"), "user.xdg.tags"), "Disk");
    EXPECT_EQ(content("small.txt"), "small");
    EXPECT_TRUE(gone(sparse) && gone(small)) << "the sources go once their copies are on disk";
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
}

TEST_F(TransferTest, StopEndsTheCurrentFileCleanlyAndAsksAboutTheRest)
{
    // 192 MiB, big enough that the copy is still running when onWait sees it.
    const wxString big = bigFile(drop + "big.bin", 192);
    const wxString after = source("after.txt", "after");
    struct Case
    {
        const char* when;
        bool midway;     // Stop once some bytes have moved, else at once
        bool stopRest;   // the answer to "Stop importing the rest?"
    } cases[] = {{"midway, stop the rest", true, true}, {"at once, go on", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        script = TransferScript();
        // One saved answer, so after.txt needs no dialog of its own.
        script.tags = {tagAnswer("t", "", "", true)};
        script.yesNo = {c.stopRest};
        script.onWait = [&](TransferWork& w) {
            // Only big.bin's wait is handled; other waits pass straight through.
            if (w.place().fileName != "big.bin")
                return;
            EXPECT_EQ(w.place().fileNumber, 1u);
            EXPECT_EQ(w.place().fileCount, 2u);
            // The total covers both files: 192 MiB plus the 5 bytes of "after".
            EXPECT_EQ(w.place().bytesTotal, (192u << 20) + 5u);
            // Midway: spin until the worker has moved some bytes or finished, then stop.
            while (c.midway && w.bytesDone() == 0 && !w.finished())
                std::this_thread::yield();
            w.cancel();
        };
        FileTransfer transfer(folder, TestFolderDb(), script);
        // The test relies on big.bin's copy reaching waitForTransfer with this setting, so onWait
        // sees it.
        transfer.setQuickCopy(std::chrono::milliseconds(0));
        // A copy (move false), so the source must come out untouched.
        EXPECT_FALSE(transfer.transferFiles({big, after}, 0, false));

        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(s(script.asked[0].first), "Stop importing the rest?");
        // A stopped copy leaves neither a partial file nor a row.
        EXPECT_FALSE(exists("big.bin")) << "no partial file";
        EXPECT_EQ(doc("big.bin").getId(), 0) << "no row";
        struct stat st;
        ASSERT_EQ(0, ::stat(big.fn_str(), &st)) << "the source is untouched";
        EXPECT_EQ(st.st_size, 192 << 20);
        // after.txt arrives only when the answer was to go on.
        EXPECT_EQ(exists("after.txt"), !c.stopRest);
        EXPECT_FALSE(gone(after));
        expectNoTemporaryFiles();
        expectRowsMatchFolder();
    }
}

TEST_F(TransferTest, QuittingDuringACopyStopsTheImportWithoutAsking)
{
    const wxString big = bigFile(drop + "big.bin", 128);
    const wxString after = source("after.txt", "after");
    script.tags = {tagAnswer("", "", "", true)};
    script.onWait = [&](TransferWork& w) {
        // As the window does when the user closes it and says Yes.
        script.quit = true;
        w.cancel();
    };
    FileTransfer transfer(folder, TestFolderDb(), script);
    transfer.setQuickCopy(std::chrono::milliseconds(0));
    EXPECT_FALSE(transfer.transferFiles({big, after}, 0, false));
    // Quitting asks nothing, not even the stop question, and after.txt is never started.
    EXPECT_TRUE(script.asked.empty());
    EXPECT_FALSE(exists("big.bin"));
    EXPECT_FALSE(exists("after.txt"));
    EXPECT_FALSE(gone(big) || gone(after));
    expectNoTemporaryFiles();
}

TEST_F(TransferTest, CopiesMadeAheadServeOnlyTheFileAsItIsNowAndNoneIsLeft)
{
    // The unattended rest copies the small files to come while the earlier ones are placed.
    std::vector<wxString> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(source(wxString::Format("a%d.txt", i), "old " + std::to_string(i)));
    // a5.txt already exists with a row, so its turn asks the replace question.
    put("a5.txt", "kept");
    addDocument("a5.txt");
    script.tags = {tagAnswer("t", "", "", true)};
    script.yesNo = {false}; // do not replace a5.txt
    // Counts the hidden temporaries in the folder by their prefix.
    const auto temporaries = [&] {
        const std::set<wxString> names = folderFiles();
        return std::count_if(names.begin(), names.end(), [](const wxString& f) { return f.StartsWith(".kestrelmoor-"); });
    };
    script.onProgress = [&](size_t done) {
        // Acts once, at the first progress report, while the rest are being copied ahead.
        if (done != 1)
            return;
        // Once the copies of the files to come exist, one source changes and one goes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits up to ten seconds for one copy ahead of each of a1 to a5.
        while (temporaries() < 5 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(temporaries(), 5);
        // a2 changes and a3 goes after their copies were made; each must be handled as it is now.
        ASSERT_TRUE(WriteTextFile(files[2], "changed after its copy was made"));
        ASSERT_EQ(0, ::unlink(files[3].fn_str()));
    };
    {
        FileTransfer transfer(folder, TestFolderDb(), script);
        // A zero report interval lets progress be reported after each file.
        transfer.setReportInterval(std::chrono::milliseconds(0));
        // Returns false: a3 fails and a5 is not replaced.
        EXPECT_FALSE(transfer.transferFiles(files, 0, false));
    }
    EXPECT_EQ(content("a0.txt"), "old 0");
    EXPECT_EQ(content("a1.txt"), "old 1");
    // The copy made ahead of a2 is not used; the changed bytes arrive.
    EXPECT_EQ(content("a2.txt"), "changed after its copy was made");
    // a3 has no file and no row, and is named in the only error.
    EXPECT_FALSE(exists("a3.txt"));
    EXPECT_EQ(doc("a3.txt").getId(), 0);
    EXPECT_EQ(content("a4.txt"), "old 4");
    // The No kept the existing a5.txt, and the copy made ahead for it is removed.
    EXPECT_EQ(content("a5.txt"), "kept");
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_TRUE(script.errors[0].Contains("a3.txt")) << script.allErrors();
    EXPECT_EQ(s(doc("a4.txt").getTags()), "t");
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
}

TEST_F(TransferTest, StoppingTheUnattendedRestRemovesTheCopiesMadeAhead)
{
    std::vector<wxString> files;
    for (int i = 0; i < 8; ++i)
        files.push_back(source(wxString::Format("b%d.txt", i), std::string(100, 'b')));
    script.tags = {tagAnswer("", "", "", true)};
    // progress answers false once 2 files are done, stopping the unattended rest.
    script.stopAt = 2;
    {
        FileTransfer transfer(folder, TestFolderDb(), script);
        transfer.setReportInterval(std::chrono::milliseconds(0));
        EXPECT_FALSE(transfer.transferFiles(files, 0, false));
    }
    // Only the two files done before the stop arrive; every copy made ahead is removed.
    EXPECT_EQ(rowNames(), (std::set<wxString>{"b0.txt", "b1.txt"}));
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
}

TEST_F(TransferTest, FilesLookedAtAheadOfTheirRenameAreTakenAsTheyAreWhenTheirTurnComes)
{
    // The unattended rest of a move looks at the files to come on a worker. Each is changed
    // after its look and before its turn, and must be handled as it is then.
    if (!FileAttributes::supportedIn(folder) || !FileAttributes::supportedIn(drop))
        GTEST_SKIP() << "the test directories keep no user extended attributes";
    std::vector<wxString> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(source(wxString::Format("m%d.txt", i), "moved " + std::to_string(i)));
    const wxString outside = source("outside/elsewhere.txt", "what the link points to");
    script.tags = {tagAnswer("t", "", "", true)};
    script.yesNo = {false}; // do not replace m4.txt
    // A running count of attribute reads, used to know when the worker has looked ahead.
    const unsigned long readsBefore = FileAttributes::readCount();
    script.onProgress = [&](size_t done) {
        if (done != 1)
            return;
        // Once m1 to m5 have been looked at (the first file was read before its question).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Six reads: m0 before its question and m1 to m5 on the worker.
        while (FileAttributes::readCount() < readsBefore + 6 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(FileAttributes::readCount(), readsBefore + 6);
        // m1 becomes unreadable, m2 gains a tag, m3 turns into a link to a file outside, and m4's
        // name is taken in the folder.
        ASSERT_EQ(0, ::chmod(files[1].fn_str(), 0));
        setXattr(files[2], "user.xdg.tags", "late");
        ASSERT_EQ(0, ::unlink(files[3].fn_str()));
        ASSERT_EQ(0, ::symlink(outside.fn_str(), files[3].fn_str()));
        put("m4.txt", "was there first");
        addDocument("m4.txt");
    };
    {
        // Takes away root's override, so mode 0 really stops the read of m1.
        PermissionsCount permissions;
        FileTransfer transfer(folder, TestFolderDb(), script);
        transfer.setReportInterval(std::chrono::milliseconds(0));
        // A move; it returns false because m1 fails and m4 is not replaced.
        EXPECT_FALSE(transfer.transferFiles(files, 0, true));
    }
    ::chmod(files[1].fn_str(), 0644);

    EXPECT_EQ(content("m0.txt"), "moved 0");
    EXPECT_FALSE(exists("m1.txt")) << "made unreadable after its look";
    // The unreadable source stays, with one error naming it.
    EXPECT_FALSE(gone(files[1]));
    ASSERT_EQ(script.errors.size(), 1u) << script.allErrors();
    EXPECT_TRUE(script.errors[0].Contains("m1.txt") && script.errors[0].Contains("cannot be read")) << script.allErrors();
    EXPECT_EQ(s(doc("m2.txt").getTags()), "late,t") << "a tag given after its look comes with it";
    EXPECT_EQ(xattr(path("m2.txt"), "user.xdg.tags"), "late,t");
    struct stat st;
    ASSERT_EQ(0, ::lstat(path("m3.txt").fn_str(), &st));
    // lstat shows a regular file: the link's target was copied, not the link.
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "a link brings a copy of what it points to";
    EXPECT_EQ(content("m3.txt"), "what the link points to");
    // The name taken after the look is asked about, and the No keeps the file that was there
    // first.
    EXPECT_EQ(content("m4.txt"), "was there first") << "the name taken after its look is asked about";
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_FALSE(gone(files[4]));
    EXPECT_EQ(content("m5.txt"), "moved 5");
    EXPECT_TRUE(gone(files[5]));
    EXPECT_EQ(s(doc("m5.txt").getTags()), "t");
    expectNoTemporaryFiles();
    expectRowsMatchFolder();
}

TEST_F(TransferTest, AStartRemovesOnlyTheTemporariesNoRunningImportHolds)
{
    // Left by a program killed during an import, half-written.
    put(".kestrelmoor-0123456789ab", "half");
    put(".kestrelmoor-notours", "a user's file");
    put("plain.txt", "plain");
    // One an import is writing right now.
    TemporaryCopy running;
    const wxString src = source("big.txt", "being copied");
    // Writing a copy into the folder leaves it held by `running` while that object lives.
    ASSERT_EQ(running.write(src, folder, false), TemporaryCopy::Result::Done);
    ASSERT_TRUE(TemporaryCopy::IsTemporaryName(lastComponent(running.path())));

    FolderModel model;
    model.setFolderPath(folder, TestFolderDb());
    model.setTypeDescriber([](const wxString&) { return wxString(); });
    // A load of all files must not make rows for temporaries, held or not.
    ASSERT_TRUE(model.load(0));
    EXPECT_EQ(doc(".kestrelmoor-0123456789ab").getId(), 0) << "a temporary never gets a row";
    EXPECT_EQ(doc(lastComponent(running.path())).getId(), 0);

    // Exactly one is removed: the abandoned one; the held one, the user's file and the plain file
    // stay.
    EXPECT_EQ(TemporaryCopy::RemoveAbandoned(folder), 1);
    EXPECT_FALSE(exists(".kestrelmoor-0123456789ab"));
    EXPECT_TRUE(exists(lastComponent(running.path()))) << "held by the running import";
    EXPECT_TRUE(exists(".kestrelmoor-notours"));
    EXPECT_TRUE(exists("plain.txt"));
}

TEST(CopyFileDataTest, CopiesDataAndHolesAndStopsWhenAsked)
{
    TempDir dir;
    const wxString in = dir.file("in"), out = dir.file("out");
    // 40 MiB of real data, copied whole below.
    bigFile(in, 40);
    const int i = ::open(in.fn_str(), O_RDONLY);
    const int o = ::open(out.fn_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(i, 0);
    ASSERT_GE(o, 0);
    // Without a work to watch, the copy runs to the end and returns 0.
    EXPECT_EQ(copyFileData(i, o, 40u << 20, nullptr), 0);
    EXPECT_EQ(ReadTextFile(out), ReadTextFile(in));

    // The work's function cancels itself first, so the copy inside it returns ECANCELED straight
    // away.
    TransferWork stopped(TransferWork::Place(), [&](TransferWork& w) {
        w.cancel();
        EXPECT_EQ(copyFileData(i, o, 40u << 20, &w), ECANCELED);
    });
    // Waits for the function to finish before the descriptors are closed.
    stopped.wait();
    ::close(i);
    ::close(o);
}
TEST(TransferWorkerTest, RunsJobsInTurnAndNeverOneWithdrawnBeforeItStarted)
{
    TransferWorker worker;
    std::atomic<bool> release{false};
    std::vector<int> ran;
    // The first job blocks the worker until released, so the others wait in its queue.
    auto first = std::make_unique<TransferWork>(TransferWork::Place(), [&](TransferWork&) {
        while (!release.load())
            std::this_thread::yield();
        ran.push_back(1);
    }, worker);
    auto second = std::make_unique<TransferWork>(TransferWork::Place(), [&](TransferWork&) { ran.push_back(2); }, worker);
    auto third = std::make_unique<TransferWork>(TransferWork::Place(), [&](TransferWork&) { ran.push_back(3); }, worker);
    // Destroying the second job withdraws it before it starts, so it never runs.
    second.reset();
    release.store(true);
    // Waiting for the third shows jobs run in turn: the first has finished and the second was
    // skipped.
    third->wait();
    EXPECT_TRUE(first->finished());
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}
} // namespace
