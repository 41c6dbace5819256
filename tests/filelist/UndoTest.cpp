// The window's undo history: every kind of change undone and redone, back to exactly what
// was on disk and in the database, and undo refused when the disk changed under it.
#include "filelist/FileCommands.h"
#include "filelist/FileTransfer.h"
#include "filelist/FileUndo.h"
#include "platform/FileAttributes.h"
#include "storage/TagDAO.h"
#include "storage/TagsText.h"
#include "tagging/DocumentEdits.h"
#include "tagging/EditUndo.h"
#include "tagging/TagCommands.h"
#include "tagging/TagDialogResults.h"
#include "tagging/UndoHistory.h"
#include "tests/filelist/FolderFixture.h"
#include "tests/filelist/TransferScript.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <sys/mount.h>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

// A step that records what happens to it, for the history's own rules.
class CountingStep : public UndoStep
{
public:
    CountingStep(std::string label, std::vector<std::string>& log, UndoOutcome answer = done())
        : m_label(std::move(label)), m_log(log), m_answer(answer)
    {
    }
    static UndoOutcome done()
    {
        UndoOutcome o;
        o.done = true;
        return o;
    }
    wxString name() const override { return wxString::FromUTF8(m_label); }
    UndoOutcome undo() override
    {
        m_log.push_back("undo " + m_label);
        return m_answer;
    }
    UndoOutcome redo() override
    {
        m_log.push_back("redo " + m_label);
        return m_answer;
    }
    bool absorb(const UndoStep& next) override
    {
        // "typing" steps join one another.
        return m_label.rfind("typing", 0) == 0 && s(next.name()).rfind("typing", 0) == 0;
    }

private:
    std::string m_label;
    std::vector<std::string>& m_log;
    UndoOutcome m_answer;
};

TEST(UndoHistoryTest, UndoRedoOrderNamesScopeAndRefusals)
{
    std::vector<std::string> log;
    UndoHistory h;
    h.setScope("/f/");
    int changes = 0;
    h.setChanged([&] { ++changes; });
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.undo().done); // nothing to undo: nothing happens

    h.record(std::make_unique<CountingStep>("one", log), "/f/");
    h.record(std::make_unique<CountingStep>("two", log), "/f/");
    h.record(std::make_unique<CountingStep>("late", log), "/other/"); // a folder left meanwhile
    EXPECT_EQ(2u, h.undoCount());
    EXPECT_EQ("two", s(h.undoName()));
    EXPECT_TRUE(h.undo().done);
    EXPECT_EQ("two", s(h.redoName()));
    EXPECT_EQ("one", s(h.undoName()));
    EXPECT_TRUE(h.redo().done);
    EXPECT_TRUE(h.undo().done);
    EXPECT_TRUE(h.undo().done);
    EXPECT_EQ((std::vector<std::string>{"undo two", "redo two", "undo two", "undo one"}), log);
    EXPECT_EQ(2u, h.redoCount());

    // A new change clears the redo list.
    h.record(std::make_unique<CountingStep>("three", log), "/f/");
    EXPECT_FALSE(h.canRedo());
    EXPECT_GT(changes, 0);

    // Typing on is one step, until an undo closes it.
    h.record(std::make_unique<CountingStep>("typing a", log), "/f/");
    h.record(std::make_unique<CountingStep>("typing b", log), "/f/");
    EXPECT_EQ(2u, h.undoCount());
    h.undo();
    h.record(std::make_unique<CountingStep>("typing c", log), "/f/");
    EXPECT_EQ(2u, h.undoCount());

    // Refused: kept when something is in the way, dropped when what it acts on is gone.
    h.record(std::make_unique<CountingStep>("blocked", log, UndoOutcome::refused("in the way", true)), "/f/");
    EXPECT_FALSE(h.undo().done);
    EXPECT_EQ("blocked", s(h.undoName()));
    h.record(std::make_unique<CountingStep>("gone", log, UndoOutcome::refused("gone", false)), "/f/");
    EXPECT_EQ("gone", s(h.undo().message));
    EXPECT_EQ("blocked", s(h.undoName()));

    // Another folder forgets everything.
    h.setScope("/g/");
    EXPECT_FALSE(h.canUndo());
    EXPECT_FALSE(h.canRedo());

    for (int i = 0; i < 150; ++i)
        h.record(std::make_unique<CountingStep>("n" + std::to_string(i), log), "/g/");
    EXPECT_EQ(UndoHistory::kLimit, h.undoCount());
}

class UndoTest : public FolderFixture
{
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        ctx = TestFolder();
        history.setScope(ctx.folderPath);
        drop = outside.path() + "/";
        target.folderPath = folder;
        target.databasePath = TestFolderDb();
        target.protectedDirectories = {"/", wxGetHomeDir(), root.path(), folder};
    }

    // Everything a change could touch: the folder's files and their bytes, the files
    // outside it, the rows with ids, descriptions and tags texts, the links, the tags.
    std::string state() const
    {
        std::ostringstream out;
        for (const wxString& dir : {folder, drop}) {
            wxArrayString all;
            wxDir::GetAllFiles(dir, &all, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
            all.Sort();
            for (const wxString& f : all)
                out << (dir == folder ? "file " : "outside ") << s(f.Mid(dir.length())) << "=" << ReadTextFile(f)
                    << "\n";
        }
        for (const DocumentDO& d : DocumentDAOBase::findAll(TestFolderDb())) {
            out << "row " << d.getId() << " " << s(d.getName()) << " [" << s(d.getDescription()) << "] {"
                << s(d.getTags()) << "} links";
            std::set<int> links;
            for (const TagDocDO& l : TagDocDAO::findByType(d.getId(), TestFolderDb()))
                links.insert(l.getTagId());
            for (int l : links)
                out << " " << l;
            out << "\n";
        }
        for (const TagDO& t : TagDAO::findByAll(TestFolderDb()))
            out << "tag " << t.getId() << " " << s(t.getName()) << "\n";
        return out.str();
    }

    // A file of the folder with its row, description and tags.
    int file(const wxString& name, const wxString& description = wxString(),
             const std::vector<wxString>& tags = {}, const std::string& content = "x")
    {
        put(name, content);
        const int id = addDocument(name, description);
        for (const wxString& t : tags)
            tagDocument(id, t);
        return id;
    }
    wxString source(const wxString& rel, const std::string& content = "data")
    {
        const wxString p = drop + rel;
        wxFileName::Mkdir(wxFileName(p).GetPath(), 0777, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(WriteTextFile(p, content));
        return p;
    }
    void record(std::unique_ptr<UndoStep> step)
    {
        ASSERT_TRUE(step);
        history.record(std::move(step), ctx.folderPath);
    }
    static bool yes(const wxString&, const wxString&) { return true; }

    // Each change as the window makes it, recorded as the window records it.
    void change(const std::string& which)
    {
        const auto edit = [&](DocumentEditKind kind, const std::vector<int>& ids, const std::function<void()>& apply) {
            std::vector<DocumentChange> changes;
            for (int id : ids)
                changes.push_back({id, *readDocumentState(ctx, id), {}});
            const std::set<int> tagsBefore = tagIdsOf(ctx);
            apply();
            for (DocumentChange& c : changes)
                c.after = *readDocumentState(ctx, c.docId);
            record(documentEditStep(ctx, kind, changes, tagsMadeSince(ctx, tagsBefore)));
        };
        const auto import = [&](const std::vector<wxString>& paths, bool move) {
            const ImportWatch watch = watchImport(ctx, expandDroppedPaths(paths));
            importPaths(paths, 0, move, target, script);
            record(importStep(watch));
        };
        if (which == "rename") {
            ASSERT_EQ(RenameStatus::Renamed, renameDocumentFile(ctx, doc("a.txt").getId(), "b.txt", yes).status);
            record(renameStep(ctx, doc("b.txt").getId(), "a.txt", "b.txt"));
        } else if (which == "rename replacing") {
            // c.txt goes to the Trash for a.txt to take its name, and comes back on undo.
            const int id = doc("a.txt").getId();
            const RenameResult r = renameDocumentFile(ctx, id, "c.txt", yes);
            ASSERT_EQ(RenameStatus::Renamed, r.status);
            ASSERT_TRUE(r.replaced);
            record(renameStep(ctx, id, "a.txt", "c.txt", r.replaced));
        } else if (which == "trash") {
            const DeleteResult r = deleteDocuments(ctx, {doc("a.txt").getId(), doc("c.txt").getId()}, yes);
            ASSERT_EQ(2u, r.deletedIds.size());
            record(trashStep(ctx, r.trashed));
        } else if (which == "tag box") {
            const int id = doc("a.txt").getId();
            edit(DocumentEditKind::Tags, {id}, [&] { setDocumentTag(ctx, id, TagDAO::findByName("Home", TestFolderDb()).getId(), true); });
        } else if (which == "typing") {
            // Two keystrokes: one step.
            const int id = doc("a.txt").getId();
            edit(DocumentEditKind::Description, {id}, [&] { setDocumentDescription(ctx, id, "first draft!"); });
            edit(DocumentEditKind::Description, {id}, [&] { setDocumentDescription(ctx, id, "first draft!!"); });
        } else if (which == "properties") {
            const std::vector<int> ids{doc("a.txt").getId(), doc("c.txt").getId()};
            TagDialogResults answer = tagAnswer("Urgent", "both");
            answer.descriptionEdited = true;
            edit(DocumentEditKind::Properties, ids, [&] { storeTagResults(ctx, answer, ids); });
        } else if (which == "rename tag") {
            const int id = TagDAO::findByName("Work", TestFolderDb()).getId();
            ASSERT_TRUE(renameTag(ctx, id, "Job"));
            record(tagRenameStep(ctx, id, "Work", "Job"));
        } else if (which == "delete tag") {
            const int id = TagDAO::findByName("Work", TestFolderDb()).getId();
            std::vector<DeletedTag> before = readDeletedTags(ctx, {id});
            ASSERT_TRUE(deleteTag(ctx, id));
            record(tagDeleteStep(ctx, before, false));
        } else if (which == "import copy") {
            script.tags = {tagAnswer("Inbox", "new")};
            import({drop + "n.txt"}, false);
        } else if (which == "import move") {
            // A dropped folder: its files go back into it, the folder made again.
            script.tags = {tagAnswer("Inbox", "", "", true)};
            import({drop + "dir"}, true);
            ASSERT_TRUE(!wxFileName::FileExists(drop + "dir/m1.txt"));
        } else if (which == "import replacing") {
            script.yesNo = {true};
            script.tags = {tagAnswer("", "incoming")};
            import({drop + "a.txt"}, false);
        } else {
            FAIL() << which;
        }
    }

    // A new folder, database and source directory for the next case of a table.
    void freshFolder()
    {
        ++m_case;
        folder = root.file(wxString::Format("folder%d", m_case)) + "/";
        ASSERT_TRUE(wxMkdir(folder));
        UseTestFolder(folder, root.file(wxString::Format("folder%d.db", m_case)));
        checkFolderDatabase(TestFolderDb());
        ctx = TestFolder();
        history.clear();
        history.setScope(ctx.folderPath);
        drop = outside.file(wxString::Format("drop%d", m_case)) + "/";
        ASSERT_TRUE(wxMkdir(drop));
        target.folderPath = folder;
        target.databasePath = TestFolderDb();
        target.protectedDirectories = {"/", wxGetHomeDir(), root.path(), folder};
        script = TransferScript();
    }

    // The folder every case starts from.
    void standardFolder()
    {
        file("a.txt", "alpha", {"Work"}, "aaa");
        file("c.txt", "", {"Work", "Home"}, "ccc");
        file("d.txt", "untouched", {}, "ddd");
        // What the imports bring in.
        source("n.txt");
        source("dir/m1.txt");
        source("dir/sub/m2.txt");
        source("a.txt", "new bytes");
    }

    UndoOutcome undo() { return history.undo(); }
    UndoOutcome redo() { return history.redo(); }

    FolderContext ctx;
    UndoHistory history;
    TempDir outside;
    wxString drop;
    TransferTarget target;
    TransferScript script;
    int m_case = 0;
};

TEST_F(UndoTest, EachChangeIsUndoneAndRedoneExactly)
{
    const char* changes[] = {"rename",     "rename replacing", "trash",      "tag box",     "typing",      "properties",
                             "rename tag", "delete tag", "import copy", "import move", "import replacing"};
    for (const char* which : changes) {
        SCOPED_TRACE(which);
        freshFolder();
        standardFolder();

        const std::string before = state();
        change(which);
        ASSERT_FALSE(HasFatalFailure());
        const std::string after = state();
        ASSERT_NE(before, after);
        ASSERT_EQ(1u, history.undoCount());
        const UndoOutcome undone = undo();
        EXPECT_TRUE(undone.done);
        EXPECT_EQ("", s(undone.message));
        EXPECT_EQ(before, state());
        EXPECT_TRUE(history.canRedo());
        EXPECT_TRUE(redo().done);
        EXPECT_EQ(after, state());
        EXPECT_TRUE(undo().done);
        EXPECT_EQ(before, state());
        EXPECT_TRUE(script.errors.empty()) << script.allErrors();
    }
}

TEST_F(UndoTest, TrashedFileComesBackWithItsTagsOnTheFileToo)
{
    standardFolder();
    const int id = doc("c.txt").getId();
    change("trash");
    EXPECT_FALSE(exists("c.txt"));
    EXPECT_TRUE(TrashedCopyOf(path("c.txt")).empty() == false);
    EXPECT_TRUE(undo().done);
    EXPECT_EQ(id, doc("c.txt").getId());
    EXPECT_EQ("Home,Work", s(doc("c.txt").getTags()));
    EXPECT_TRUE(TrashedCopyOf(path("c.txt")).empty()); // nor a ghost left in the Trash
    EXPECT_EQ("Home,Work", s(FileAttributes::read(path("c.txt"), FileAttributes::kTags).value_or("")));
}

// Undo refused because the disk (or the database) changed under it: nothing moves, and the
// step stays when the user can clear the way, or goes when what it would act on is gone.
TEST_F(UndoTest, UndoRefusedWhenTheDiskChangedUnderIt)
{
    struct Case
    {
        const char* change;
        const char* disturbance;
        std::function<void()> disturb;
        bool kept;
    } cases[] = {
        {"rename", "a file appeared at the old name", [this] { put("a.txt", "newcomer"); }, true},
        {"trash", "a file appeared at the original path", [this] { put("c.txt", "newcomer"); }, true},
        {"trash", "the Trash was emptied",
         [this] {
             ASSERT_EQ(0, ::unlink(TrashedCopyOf(path("a.txt")).fn_str()));
             ASSERT_EQ(0, ::unlink(TrashedCopyOf(path("c.txt")).fn_str()));
         },
         false},
        {"import copy", "the copy was edited since", [this] { put("n.txt", "edited by the user"); }, false},
        {"import move", "a file appeared where it came from",
         [this] { source("dir/m1.txt", "newcomer"); }, true},
        {"typing", "the description was changed elsewhere",
         [this] { setDocumentDescription(ctx, doc("a.txt").getId(), "from another window"); }, false},
        {"rename tag", "another tag took the old name", [this] { AddTag("Work"); }, true},
        {"delete tag", "a new tag has the name", [this] { AddTag("Work"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.change) + ": " + c.disturbance);
        freshFolder();
        standardFolder();

        change(c.change);
        ASSERT_FALSE(HasFatalFailure());
        c.disturb();
        ASSERT_FALSE(HasFatalFailure());
        const std::string disturbed = state();
        const UndoOutcome outcome = undo();
        EXPECT_FALSE(outcome.done);
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_EQ(disturbed, state());
        EXPECT_EQ(c.kept, history.canUndo());
    }
}

// The files of one step are moved under one transaction, each with its own savepoint: one that
// fails to move keeps its row and tags, and the others go back without theirs.
TEST_F(UndoTest, AFileThatCannotGoBackKeepsItsRowWhileTheOthersGo)
{
    standardFolder();
    change("import move");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wxMkdir(drop + "dir"));
    // Where m2.txt came from is a file now: its move back fails, and only then.
    ASSERT_TRUE(WriteTextFile(drop + "dir/sub", "a file where a folder was"));
    const UndoOutcome outcome = undo();
    EXPECT_TRUE(outcome.done);
    EXPECT_TRUE(outcome.message.Contains("m2.txt")) << s(outcome.message);
    EXPECT_TRUE(wxFileName::FileExists(drop + "dir/m1.txt"));
    EXPECT_EQ(0, doc("m1.txt").getId());
    EXPECT_EQ("data", content("m2.txt"));
    EXPECT_EQ("Inbox", s(doc("m2.txt").getTags()));
    EXPECT_EQ("Inbox", s(tagsText(doc("m2.txt").getId(), TestFolderDb())));
    // Redo brings back the one that went.
    EXPECT_TRUE(redo().done);
    EXPECT_EQ("Inbox", s(doc("m1.txt").getTags()));
    EXPECT_EQ("Inbox", s(doc("m2.txt").getTags()));
}

TEST_F(UndoTest, BlockedUndoGoesThroughOnceTheWayIsClear)
{
    standardFolder();
    change("rename");
    put("a.txt", "newcomer");
    EXPECT_FALSE(undo().done);
    EXPECT_EQ("newcomer", content("a.txt"));
    ASSERT_EQ(0, ::rename(path("a.txt").fn_str(), path("elsewhere.txt").fn_str()));
    EXPECT_TRUE(undo().done);
    EXPECT_EQ("aaa", content("a.txt"));
    EXPECT_EQ("newcomer", content("elsewhere.txt"));
    EXPECT_EQ("alpha", s(doc("a.txt").getDescription()));
}

} // namespace

namespace {

// A folder on a file system of its own keeps its Trash at the top of that file system
// (.Trash-<uid>), not in the home Trash: the trashed file is found and put back there too.
TEST_F(UndoTest, AFileTrashedOnAnotherFileSystemComesBackFromThatTrash)
{
    // GLib keeps no Trash on tmpfs ("system internal"): a small ext4 image it is.
    const wxString mountPoint = root.file("mnt");
    const wxString image = root.file("disk.img");
    ASSERT_TRUE(wxMkdir(mountPoint));
    const std::string made = "truncate -s 8M '" + s(image) + "' && mkfs.ext4 -q -F '" + s(image) +
                             "' >/dev/null 2>&1 && mount -o loop '" + s(image) + "' '" + s(mountPoint) +
                             "' >/dev/null 2>&1";
    if (std::system(made.c_str()) != 0)
        GTEST_SKIP() << "this machine does not allow mounting a disk image";
    struct Unmount
    {
        wxString at;
        ~Unmount() { ::umount2(at.fn_str(), MNT_DETACH); }
    } unmount{mountPoint};

    folder = mountPoint + "/folder/";
    ASSERT_TRUE(wxMkdir(folder));
    UseTestFolder(folder, root.file("mounted.db"));
    checkFolderDatabase(TestFolderDb());
    ctx = TestFolder();
    history.setScope(ctx.folderPath);
    const int id = file("a.txt", "on its own disk", {"Work"}, "aaa");

    const DeleteResult r = deleteDocuments(ctx, {id}, yes);
    ASSERT_EQ(1u, r.deletedIds.size());
    if (r.trashed.empty())
        GTEST_SKIP() << "no Trash on the mounted file system here";
    EXPECT_TRUE(r.trashed[0].item.trashedPath.StartsWith(mountPoint + "/.Trash")) << s(r.trashed[0].item.trashedPath);
    record(trashStep(ctx, r.trashed));
    EXPECT_TRUE(undo().done);
    EXPECT_EQ("aaa", content("a.txt"));
    EXPECT_EQ("on its own disk", s(doc("a.txt").getDescription()));
    EXPECT_FALSE(wxFileName::FileExists(r.trashed[0].item.infoPath));
    EXPECT_TRUE(redo().done);
    EXPECT_FALSE(exists("a.txt"));
}

} // namespace
