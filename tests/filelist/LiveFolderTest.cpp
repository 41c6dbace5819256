// The folder model following the disk: changes made by other processes reach the rows
// through the directory monitor, by the same rules as a load.
#include "filelist/FolderModel.h"
#include "platform/DirectoryMonitor.h"
#include "tests/filelist/FolderFixture.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/xattr.h>

namespace {

using Names = std::vector<wxString>;

bool FileAttributesSupported(const wxString& folder)
{
    const std::string probe = folder.utf8_string() + "probe";
    if (!WriteTextFile(wxString::FromUTF8(probe), "x"))
        return false;
    const bool ok = ::setxattr(probe.c_str(), "user.test", "1", 1, 0) == 0;
    ::unlink(probe.c_str());
    return ok;
}

class LiveFolderTest : public FolderFixture
{
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        model.setFolderPath(folder, TestFolderDb());
        model.watch([this](const FolderChanges& changes) {
            ++notified;
            adopted = adopted || changes.tagsAdopted;
            tagsChanged = tagsChanged || changes.tagsChanged;
            wentAway = wentAway || changes.becameUnavailable;
            cameBack = cameBack || changes.becameAvailable;
        });
    }
    Names rowNames() const
    {
        Names names;
        for (const ListData& row : model.rows())
            names.push_back(row.name());
        return names;
    }
    const ListData* row(const wxString& name) const
    {
        for (const ListData& r : model.rows())
            if (r.name() == name)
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

    std::optional<std::string> attr(const wxString& name, const char* key) const
    {
        char buf[1024];
        const ssize_t n = ::lgetxattr(path(name).fn_str(), key, buf, sizeof buf);
        if (n < 0)
            return std::nullopt;
        return std::string(buf, static_cast<size_t>(n));
    }
    bool attributesWork() const { return FileAttributesSupported(folder); }

    FolderModel model;
    int notified = 0;
    bool adopted = false;
    bool tagsChanged = false;
    bool wentAway = false;
    bool cameBack = false;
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
    DocumentDAOBase::update(old, TestFolderDb());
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
    EXPECT_EQ("described", row("renamed.txt")->description());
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

// A read prepared while the window is built may be out of date by its load: what the monitor
// saw meanwhile is applied after the load, so a file that went in between leaves no row.
TEST_F(LiveFolderTest, ChangesWhileAPreparedReadWaitsComeAfterItsLoad)
{
    put("keep.txt");
    put("gone.txt");
    ASSERT_TRUE(model.load(0));
    model.prepareLoad();
    DirectoryMonitor::pump(300); // the read of two files is done by now
    shell("rm gone.txt && echo x > new.txt");
    DirectoryMonitor::pump(500);
    model.flushChanges();
    ASSERT_TRUE(model.load(0));
    EXPECT_TRUE(waitFor([&] { return rowNames() == Names{"keep.txt", "new.txt"}; })) << rowNames().size();
    EXPECT_EQ((Names{"keep.txt", "new.txt"}), documentNames());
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
    EXPECT_EQ("Home,Tax", row("tagged.txt")->tags());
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
    DocumentDAOBase::update(b, TestFolderDb());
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
    model.setFolderPath(second, TestFolderDb());
    ASSERT_TRUE(model.load(0));
    ASSERT_TRUE(WriteTextFile(second + "there.txt", "x"));
    ASSERT_TRUE(waitFor([&] { return model.fileCount() == 1; }));

    ASSERT_TRUE(wxRemoveFile(second + "there.txt"));
    ASSERT_TRUE(waitFor([&] { return model.fileCount() == 0; }));
    ASSERT_TRUE(wxRmdir(second));
    EXPECT_FALSE(model.load(0));
    EXPECT_FALSE(model.watching()) << "an unavailable folder is not watched";
}

// The receiver of a monitor's changes may destroy the monitor from inside the call (a folder
// found away, a folder switch): the call must not go on in freed memory.
TEST(DirectoryMonitorTest, MayBeDestroyedFromInsideItsOwnCall)
{
    TempDir dir;
    for (bool byTimer : {true, false}) {
        bool sentinelGone = false;
        bool goneDuringCall = true;
        int calls = 0;
        struct Sentinel
        {
            bool* gone;
            ~Sentinel() { *gone = true; }
        };
        std::shared_ptr<Sentinel> sentinel(new Sentinel{&sentinelGone});
        std::unique_ptr<DirectoryMonitor> monitor;
        monitor = std::make_unique<DirectoryMonitor>(
            dir.path(), [&, sentinel](std::vector<DirectoryChange>&&) {
                ++calls;
                monitor.reset();
                // What the call holds (here the sentinel it captured) is still there.
                goneDuringCall = sentinelGone;
                if (calls == 1)
                    throw std::runtime_error("must not reach GLib");
            },
            byTimer ? 100 : 60000);
        sentinel.reset();
        ASSERT_TRUE(monitor->watching());
        ASSERT_TRUE(WriteTextFile(dir.file(byTimer ? "t.txt" : "f.txt"), "x"));
        if (byTimer) {
            DirectoryMonitor::pump(3000, [&] { return calls > 0; });
        } else {
            DirectoryMonitor::pump(300); // the event is in, its batch waits
            if (monitor)
                monitor->flush();
        }
        EXPECT_EQ(1, calls) << (byTimer ? "timer" : "flush");
        EXPECT_FALSE(goneDuringCall) << (byTimer ? "timer" : "flush");
        EXPECT_TRUE(sentinelGone) << "released once the call returned";
        DirectoryMonitor::pump(200);
    }
}

// The folder directory going away while it is shown: reported as not available within a
// second, nothing deleted from the database, and shown again when it is back.
TEST_F(LiveFolderTest, FolderDirectoryThatGoesIsUnavailableUntilItIsBack)
{
    put("plan.txt");
    put("notes.txt");
    ASSERT_TRUE(model.load(0));
    const int planId = doc("plan.txt").getId();
    tagDocument(planId, "Work");
    model.refreshRows({planId});
    const wxString away = root.file("away");
    const wxString dir = folder.BeforeLast('/');

    // Renamed away (moved to the Trash by a file manager), then back.
    ASSERT_TRUE(wxRenameFile(dir, away));
    ASSERT_TRUE(waitFor([&] { return model.folderUnavailable(); })) << "still shown as there";
    EXPECT_TRUE(wentAway);
    EXPECT_EQ(0, model.fileCount());
    EXPECT_NE(wxString::npos, model.lastError().find(dir)) << model.lastError().utf8_string();
    EXPECT_EQ((Names{"notes.txt", "plan.txt"}), documentNames());
    ASSERT_TRUE(wxRenameFile(away, dir));
    ASSERT_TRUE(waitFor([&] { return !model.folderUnavailable() && model.fileCount() == 2; }));
    EXPECT_TRUE(cameBack);
    EXPECT_EQ(planId, row("plan.txt")->docId);
    EXPECT_EQ("Work", row("plan.txt")->tags());

    // Deleted, then made again: the new directory is watched.
    shell("cd .. && rm -rf folder");
    ASSERT_TRUE(waitFor([&] { return model.folderUnavailable(); }));
    ASSERT_TRUE(wxMkdir(dir));
    ASSERT_TRUE(waitFor([&] { return !model.folderUnavailable(); }));
    EXPECT_TRUE(model.watching());
    put("again.txt");
    ASSERT_TRUE(waitFor([&] { return rowNames() == Names{"again.txt"}; }));
}

// A drive unmounted under the shown folder (tmpfs stands in for it; needs root). Whether the
// mount point goes with it or stays as an empty directory on its parent's device, the folder
// is not available and keeps its rows; mounted again, its files are shown with their tags.
TEST_F(LiveFolderTest, UnmountedDriveIsUnavailableAndKeepsItsRows)
{
    const wxString dir = folder.BeforeLast('/');
    if (::mount("none", dir.fn_str(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount here (not root?)";
    struct Unmount
    {
        wxString dir;
        ~Unmount() { ::umount2(dir.fn_str(), MNT_DETACH); }
    } guard{dir};
    put("photo.jpg");
    put("list.txt");
    ASSERT_TRUE(model.load(0));
    const int photoId = doc("photo.jpg").getId();
    tagDocument(photoId, "Holiday");

    ASSERT_EQ(0, ::umount(dir.fn_str()));
    ASSERT_TRUE(waitFor([&] { return model.folderUnavailable(); })) << "the empty mount point was taken for the folder";
    EXPECT_TRUE(wentAway);
    EXPECT_NE(wxString::npos, model.lastError().find("not mounted")) << model.lastError().utf8_string();
    EXPECT_EQ((Names{"list.txt", "photo.jpg"}), documentNames());
    EXPECT_FALSE(model.load(0)) << "a reload keeps it unavailable";
    EXPECT_EQ((Names{"list.txt", "photo.jpg"}), documentNames());

    // The drive comes back with its files (made ready elsewhere, then moved into place).
    const wxString staging = root.file("staging");
    ASSERT_TRUE(wxMkdir(staging));
    ASSERT_EQ(0, ::mount("none", staging.fn_str(), "tmpfs", 0, nullptr));
    ASSERT_TRUE(WriteTextFile(staging + "/photo.jpg", "x"));
    ASSERT_TRUE(WriteTextFile(staging + "/list.txt", "x"));
    ASSERT_EQ(0, ::mount(staging.fn_str(), dir.fn_str(), nullptr, MS_MOVE, nullptr));
    ASSERT_TRUE(waitFor([&] { return !model.folderUnavailable() && model.fileCount() == 2; }));
    EXPECT_TRUE(cameBack);
    EXPECT_EQ(photoId, row("photo.jpg")->docId);
    EXPECT_EQ("Holiday", row("photo.jpg")->tags());

    // A drive whose mount point goes with it (a desktop's automounter), the folder a
    // directory on it: the monitor's own directory vanishes under it.
    ASSERT_EQ(0, ::umount(dir.fn_str()));
    ASSERT_TRUE(waitFor([&] { return model.folderUnavailable(); }));
    ASSERT_EQ(0, ::mount("none", dir.fn_str(), "tmpfs", 0, nullptr));
    const wxString inner = dir + "/inner/";
    ASSERT_TRUE(wxMkdir(inner));
    ASSERT_TRUE(WriteTextFile(inner + "a.txt", "x"));
    UseTestFolder(TestFolder().folderPath, root.file("inner.db"));
    checkFolderDatabase(TestFolderDb());
    model.setFolderPath(inner, TestFolderDb());
    ASSERT_TRUE(model.load(0));
    ASSERT_EQ(0, ::umount(dir.fn_str()));
    ASSERT_TRUE(waitFor([&] { return model.folderUnavailable(); }));
    EXPECT_EQ((Names{"a.txt"}), documentNames());
    ::rmdir(dir.fn_str());
}

// A save through a temporary that takes long enough for the temporary to be listed on its
// own (GIO's g_file_replace, what GTK editors do): the rename over the tagged file keeps the
// file's row, and the file gets its tags and description back in its attributes.
TEST_F(LiveFolderTest, SlowSafeSaveKeepsTheRowOfTheSavedFile)
{
    put("letter.txt", "draft");
    ASSERT_TRUE(model.load(0));
    const int id = doc("letter.txt").getId();
    DocumentDO d = doc("letter.txt");
    d.setDescription("to the bank");
    DocumentDAOBase::update(d, TestFolderDb());
    tagDocument(id, "Finance");
    model.refreshRows({id});

    shell("printf 'final text' > .goutputstream-AB12CD");
    ASSERT_TRUE(waitFor([&] { return row(".goutputstream-AB12CD") != nullptr; }));
    shell("mv .goutputstream-AB12CD letter.txt");
    ASSERT_TRUE(waitFor([&] { return row(".goutputstream-AB12CD") == nullptr && row("letter.txt") && row("letter.txt")->size == 10; }));
    EXPECT_EQ(id, row("letter.txt")->docId);
    EXPECT_EQ("Finance", row("letter.txt")->tags());
    EXPECT_EQ("to the bank", doc("letter.txt").getDescription());
    EXPECT_EQ((Names{"letter.txt"}), documentNames()) << "the temporary keeps no row";
    if (attributesWork()) {
        EXPECT_EQ(std::optional<std::string>("Finance"), attr("letter.txt", "user.xdg.tags"));
        EXPECT_EQ(std::optional<std::string>("to the bank"), attr("letter.txt", "user.xdg.comment"));
    }
}

// Renames of one batch are followed in order: a swap leaves each file its own tags, and an
// editor that renames the file to a backup name and writes the new one leaves the tags with
// the name. Table of batches, applied as the monitor hands them over.
TEST_F(LiveFolderTest, RenamesOfOneBatchAreFollowedInOrder)
{
    struct Case
    {
        const char* what;
        const char* shellScript;
        std::vector<DirectoryChange> batch;
        std::vector<std::pair<const char*, const char*>> tagsAfter; // name, tags
    };
    using C = DirectoryChange;
    const std::vector<Case> cases = {
        {"swap", "mv a t && mv b a && mv t b",
         {C{C::Renamed, "a", "t"}, C{C::Renamed, "b", "a"}, C{C::Renamed, "t", "b"}},
         {{"a", "TagB"}, {"b", "TagA"}}},
        {"chain", "mv b c && mv a b",
         {C{C::Renamed, "b", "c"}, C{C::Renamed, "a", "b"}},
         {{"b", "TagA"}, {"c", "TagB"}}},
        {"backup then write", "mv a a~ && printf new > a",
         {C{C::Renamed, "a", "a~"}, C{C::Created, "a", ""}},
         {{"a", "TagA"}, {"a~", ""}, {"b", "TagB"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.stopWatching();
        shell("rm -f ./* ./.[!.]*");
        ASSERT_TRUE(model.load(0)); // the documents of the case before go
        put("a", "content of a");
        put("b", "content of b!");
        ASSERT_TRUE(model.load(0));
        const int a = doc("a").getId(), b = doc("b").getId();
        tagDocument(a, "TagA");
        tagDocument(b, "TagB");
        model.refreshRows({a, b});
        shell(c.shellScript);
        model.applyChanges(c.batch);
        for (const auto& expected : c.tagsAfter) {
            ASSERT_NE(nullptr, row(expected.first)) << expected.first;
            EXPECT_EQ(expected.second, row(expected.first)->tags()) << expected.first;
            EXPECT_EQ(expected.second, doc(expected.first).getTags()) << expected.first;
        }
    }
    // The swap made by a real process within one batch of the monitor.
    model.watch([] {});
    shell("rm -f ./* ./.[!.]*");
    ASSERT_TRUE(model.load(0));
    put("a", "content of a");
    put("b", "content of b!");
    ASSERT_TRUE(model.load(0));
    tagDocument(doc("a").getId(), "TagA");
    tagDocument(doc("b").getId(), "TagB");
    model.refreshAllRows();
    shell("mv a t && mv b a && mv t b");
    ASSERT_TRUE(waitFor([&] { return row("a") && row("a")->size == 13 && row("a")->tags() == "TagB"; }));
    EXPECT_EQ("TagA", row("b")->tags());
}

// Attributes written after the data (a big file moved in, cp --preserve=xattr) are taken by a
// row that has no tags and no description yet; the listener hears that tags were adopted.
TEST_F(LiveFolderTest, AttributesArrivingAfterTheFileAreTaken)
{
    if (!attributesWork())
        GTEST_SKIP() << "no user attributes here";
    ASSERT_TRUE(model.load(0));
    put("big.iso", "data");
    ASSERT_TRUE(waitFor([&] { return row("big.iso") != nullptr; }));
    EXPECT_FALSE(adopted);
    ASSERT_EQ(0, ::setxattr(path("big.iso").fn_str(), "user.xdg.tags", "Backup,Disk", 11, 0));
    ASSERT_TRUE(waitFor([&] { return row("big.iso")->tags() == "Backup,Disk"; })) << row("big.iso")->tags().utf8_string();
    EXPECT_TRUE(adopted);
    EXPECT_EQ("Backup,Disk", doc("big.iso").getTags());
    // A row with tags is not overwritten by the file's: the database wins, and writes back.
    ASSERT_EQ(0, ::setxattr(path("big.iso").fn_str(), "user.xdg.tags", "Other", 5, 0));
    ASSERT_TRUE(waitFor([&] { return attr("big.iso", "user.xdg.tags") == std::optional<std::string>("Backup,Disk"); }));
    EXPECT_EQ("Backup,Disk", row("big.iso")->tags());
}

// Another program tags a file (the command line does, writing the row and then the file's
// attributes): the listener hears that the tags changed, so the strip's tags and counts follow.
TEST_F(LiveFolderTest, TagsAnotherProgramGivesAFileAreHeardOf)
{
    if (!attributesWork())
        GTEST_SKIP() << "no user attributes here";
    put("a.txt", "data");
    addDocument("a.txt");
    ASSERT_TRUE(model.load(0));
    tagDocument(doc("a.txt").getId(), "Fresh");
    ASSERT_EQ(0, ::setxattr(path("a.txt").fn_str(), "user.xdg.tags", "Fresh", 5, 0));
    ASSERT_TRUE(waitFor([&] { return row("a.txt")->tags() == "Fresh"; })) << row("a.txt")->tags().utf8_string();
    EXPECT_TRUE(tagsChanged);
    EXPECT_FALSE(adopted) << "the row had them already";
    // A change that leaves the links as they were is not one of the tags.
    tagsChanged = false;
    put("a.txt", "new data");
    ASSERT_TRUE(waitFor([&] { return row("a.txt")->size == 8; }));
    EXPECT_FALSE(tagsChanged);
}

// A batch puts the rows it adds, renames and changes where the sort wants them, for every
// column and direction, the same order a sort of every row gives; rows whose texts changed
// in place (refreshRows) since the last sort are not left out of place either.
TEST_F(LiveFolderTest, BatchesPlaceTheirRowsAsASortWould)
{
    struct Case
    {
        int column;
        bool ascending;
    };
    const std::vector<Case> cases = {
        {FolderModel::ColName, true},  {FolderModel::ColName, false}, {FolderModel::ColSize, true},
        {FolderModel::ColSize, false}, {FolderModel::ColType, true},  {FolderModel::ColDescription, true},
        {FolderModel::ColTags, false}, {FolderModel::ColDate, true},
    };
    using C = DirectoryChange;
    auto order = [&] {
        std::vector<int> ids;
        for (const ListData& r : model.rows())
            ids.push_back(r.docId);
        return ids;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << (c.ascending ? " up" : " down"));
        model.stopWatching();
        shell("rm -f ./*");
        ASSERT_TRUE(model.load(0)); // the documents of the case before go
        const char* const names[] = {"b.txt", "D.pdf", "a.odt", "c.txt", "e", "F.txt", "g.pdf", "h.txt"};
        int n = 0;
        for (const char* name : names)
            put(name, std::string(static_cast<size_t>((n++ * 7) % 5), 'x'));
        ASSERT_TRUE(model.load(0));
        model.sort(c.column, c.ascending);
        const int described = doc("c.txt").getId();
        DocumentDO d = doc("c.txt");
        d.setDescription("zz last");
        DocumentDAOBase::update(d, TestFolderDb());
        tagDocument(described, wxString::Format("Work %d%d", c.column, int(c.ascending))); // a new tag each time
        model.refreshRows({described});

        shell("rm D.pdf && mv a.odt z.odt && printf 1234567 >> e && echo new > Ab.txt && echo x > 0.pdf");
        ASSERT_TRUE(model.applyChanges({C{C::Deleted, "D.pdf", ""}, C{C::Renamed, "a.odt", "z.odt"},
                                        C{C::Changed, "e", ""}, C{C::Created, "Ab.txt", ""},
                                        C{C::Created, "0.pdf", ""}}));
        const std::vector<int> placed = order();
        ASSERT_EQ(9u, placed.size());
        model.sort(c.column, c.ascending);
        EXPECT_EQ(order(), placed);

        // One more file, the common case of one change.
        shell("echo later > m.txt");
        ASSERT_TRUE(model.applyChanges({C{C::Created, "m.txt", ""}}));
        const std::vector<int> one = order();
        model.sort(c.column, c.ascending);
        EXPECT_EQ(order(), one);
    }
}

} // namespace
