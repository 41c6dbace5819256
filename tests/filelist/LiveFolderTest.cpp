// The folder model following the disk: changes made by other processes reach the rows
// through the directory monitor, by the same rules as a load.
#include "filelist/FolderModel.h"
#include "platform/DirectoryMonitor.h"
#include "tests/filelist/FolderFixture.h"

#include <cstdlib>
#include <sys/xattr.h>

namespace {

using Names = std::vector<wxString>;

class LiveFolderTest : public FolderFixture
{
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        model.setFolderPath(folder);
        model.watch([this] { ++notified; });
    }
    Names rowNames() const
    {
        Names names;
        for (const ListData& row : model.rows())
            names.push_back(row.name);
        return names;
    }
    const ListData* row(const wxString& name) const
    {
        for (const ListData& r : model.rows())
            if (r.name == name)
                return &r;
        return nullptr;
    }
    // Another process does it; its changes show within the monitor's batching time and a
    // generous margin for a busy machine.
    void shell(const std::string& script)
    {
        const std::string command = "cd '" + folder.utf8_string() + "' && " + script;
        ASSERT_EQ(0, std::system(command.c_str())) << script;
    }
    bool waitFor(const std::function<bool()>& done)
    {
        DirectoryMonitor::pump(5000, done);
        return done();
    }

    FolderModel model;
    int notified = 0;
};

TEST_F(LiveFolderTest, ChangesByAnotherProcessReachTheRows)
{
    put("keep.txt");
    put("old.txt");
    put("gone.txt");
    ASSERT_TRUE(model.load(0));
    ASSERT_TRUE(model.watching());
    const int loads = model.loadCount();
    const int oldId = doc("old.txt").getId();
    DocumentDO old = doc("old.txt");
    old.setDescription("described");
    DocumentDAOBase::update(old);
    const int tag = tagDocument(oldId, "Work");
    model.refreshRows({oldId});

    shell("echo new > new.txt && mv old.txt renamed.txt && rm gone.txt && printf 123456789 >> keep.txt");
    ASSERT_TRUE(waitFor([&] {
        return rowNames() == Names{"keep.txt", "new.txt", "renamed.txt"} && row("keep.txt")->size == 10;
    })) << rowNames().size();
    EXPECT_GT(notified, 0);
    EXPECT_EQ(loads, model.loadCount()) << "followed, not read again";

    // The renamed file keeps its row, description and tags, in the database too.
    EXPECT_EQ(oldId, row("renamed.txt")->docId);
    EXPECT_EQ("described", row("renamed.txt")->description);
    EXPECT_EQ(oldId, doc("renamed.txt").getId());
    EXPECT_EQ("Work", doc("renamed.txt").getTags());
    model.setTag(tag);
    EXPECT_EQ((Names{"renamed.txt"}), rowNames());
    model.setTag(0);
    // A file that went takes its document along; one that came got one.
    EXPECT_EQ(0, doc("gone.txt").getId());
    EXPECT_NE(0, doc("new.txt").getId());
    EXPECT_EQ((Names{"keep.txt", "new.txt", "renamed.txt"}), documentNames());
}

TEST_F(LiveFolderTest, FollowedChangesKeepTheRulesOfALoad)
{
    put("target.txt");
    link(root.file("away/file.txt"), "away.lnk"); // a link whose target is not there
    put(".hidden");
    ASSERT_TRUE(model.load(0));
    const int linkDoc = addDocument("away.lnk", "on a drive that is not mounted");
    ASSERT_TRUE(wxMkdir(root.file("outside")));
    ASSERT_TRUE(WriteTextFile(root.file("outside/tagged.txt"), "x"));
    const char tags[] = "Tax,Home";
    ASSERT_EQ(0, ::setxattr(root.file("outside/tagged.txt").fn_str(), "user.xdg.tags", tags, sizeof tags - 1, 0));

    // A link going stale keeps its document; a file moved in with tags on it gets them back;
    // an import's temporary file never gets a row.
    shell("ln -sf '" + root.file("away/other.txt").utf8_string() + "' away.lnk && mv ../outside/tagged.txt . "
          "&& echo x > .kestrelmoor-0123456789ab && mkdir sub");
    ASSERT_TRUE(waitFor([&] { return row("tagged.txt") != nullptr; }));
    model.flushChanges();
    DirectoryMonitor::pump(300);
    EXPECT_EQ(linkDoc, doc("away.lnk").getId());
    EXPECT_EQ("Home,Tax", row("tagged.txt")->tags);
    EXPECT_EQ(0, doc(".kestrelmoor-0123456789ab").getId());
    EXPECT_EQ(0, doc("sub").getId()) << "folders are not listed";
    EXPECT_EQ((Names{".hidden", "tagged.txt", "target.txt"}), rowNames());
}

TEST_F(LiveFolderTest, OwnChangesAreNotCountedTwice)
{
    put("a.txt");
    ASSERT_TRUE(model.load(0));
    // A command of the program syncs its own change at once; the monitor's later report of
    // the same change finds nothing left to do.
    put("b.txt");
    EXPECT_TRUE(model.syncNames({"b.txt"}));
    EXPECT_FALSE(model.syncNames({"b.txt"}));
    ASSERT_TRUE(wxRenameFile(path("b.txt"), path("c.txt")));
    DocumentDO b = doc("b.txt");
    b.setName("c.txt");
    DocumentDAOBase::update(b);
    EXPECT_TRUE(model.syncNames({"b.txt", "c.txt"}));
    const int before = notified;
    DirectoryMonitor::pump(600);
    model.flushChanges();
    EXPECT_EQ(before, notified) << "nothing changed for the list to redraw";
    EXPECT_EQ((Names{"a.txt", "c.txt"}), rowNames());
    EXPECT_EQ((Names{"a.txt", "c.txt"}), documentNames());
}

TEST_F(LiveFolderTest, LostEventsMakeOneFullReconcile)
{
    put("a.txt");
    put("b.txt");
    ASSERT_TRUE(model.load(0));
    model.stopWatching();
    // Behind the monitor's back, as after an overflow of its queue.
    ASSERT_TRUE(wxRemoveFile(path("a.txt")));
    put("c.txt");
    EXPECT_EQ((Names{"a.txt", "b.txt"}), rowNames());
    const int loads = model.loadCount();
    EXPECT_TRUE(model.applyChanges({DirectoryChange{DirectoryChange::Rescan, wxString(), wxString()}}));
    EXPECT_EQ(loads + 1, model.loadCount());
    EXPECT_EQ((Names{"b.txt", "c.txt"}), rowNames());
    EXPECT_EQ((Names{"b.txt", "c.txt"}), documentNames());
}

TEST_F(LiveFolderTest, MonitorFollowsTheFolderAndStopsWhenItIsAway)
{
    ASSERT_TRUE(model.load(0));
    ASSERT_TRUE(model.watching());
    const wxString second = root.file("second") + "/";
    ASSERT_TRUE(wxMkdir(second));
    model.setFolderPath(second);
    ASSERT_TRUE(model.load(0));
    ASSERT_TRUE(WriteTextFile(second + "there.txt", "x"));
    ASSERT_TRUE(waitFor([&] { return model.fileCount() == 1; }));

    ASSERT_TRUE(wxRemoveFile(second + "there.txt"));
    ASSERT_TRUE(waitFor([&] { return model.fileCount() == 0; }));
    ASSERT_TRUE(wxRmdir(second));
    EXPECT_FALSE(model.load(0));
    EXPECT_FALSE(model.watching()) << "an unavailable folder is not watched";
}

} // namespace
