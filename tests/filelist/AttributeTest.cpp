// Tags and descriptions travelling with the files: the copy in the files' extended attributes
// (written by every path that changes them, read back for files without a row), the match of
// renamed files by inode, and links whose target is away. On real directories under the
// system temporary directory; the attribute tests skip where it keeps no user attributes.
#include "filelist/AttributeRecord.h"
#include "filelist/FileTransfer.h"
#include "filelist/FolderModel.h"
#include "platform/FileAttributes.h"
#include "storage/Connection.h"
#include "storage/PrefDAO.h"
#include "storage/StorageContext.h"
#include "tagging/AttributeMirror.h"
#include "tagging/TagCommands.h"
#include "tagging/TagResults.h"
#include "tests/filelist/FolderFixture.h"
#include "tests/filelist/TransferScript.h"

#include <wx/filename.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

namespace {

std::string s(const wxString& w) { return w.utf8_string(); }

// The attribute as the kernel has it (not through the code under test); no value when absent.
std::optional<std::string> attr(const wxString& path, const char* name)
{
    char buf[4096];
    const ssize_t n = ::lgetxattr(path.fn_str(), name, buf, sizeof buf);
    if (n < 0)
        return std::nullopt;
    return std::string(buf, static_cast<size_t>(n));
}

void setAttr(const wxString& path, const char* name, const std::string& value)
{
    ASSERT_EQ(0, ::lsetxattr(path.fn_str(), name, value.data(), value.size(), 0)) << s(path);
}

struct Stamp
{
    timespec mtime;
    std::string content;
};

Stamp stampOf(const wxString& path)
{
    struct stat st;
    EXPECT_EQ(0, ::stat(path.fn_str(), &st));
    return Stamp{st.st_mtim, ReadTextFile(path)};
}

void expectSameStamp(const Stamp& before, const wxString& path)
{
    const Stamp after = stampOf(path);
    EXPECT_EQ(before.mtime.tv_sec, after.mtime.tv_sec) << s(path);
    EXPECT_EQ(before.mtime.tv_nsec, after.mtime.tv_nsec) << s(path);
    EXPECT_EQ(before.content, after.content) << s(path);
}

class AttributeTest : public FolderFixture
{
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        StorageContext::setAppDatabasePath(root.file("app.dat"));
        checkAppDatabase(TestAppDb());
        model.setFolderPath(folder, TestFolderDb());
        model.setTypeDescriber([](const wxString&) { return wxString(); });
    }
    void TearDown() override
    {
        StorageContext::setAppDatabasePath(wxString());
        FolderFixture::TearDown();
    }
    bool attributesHere() const
    {
        return FileAttributes::supportedIn(folder);
    }
    void setMirror(const char* value)
    {
        Connection c(StorageContext::appDatabasePath());
        PrefDAO::setValue("mirrorTags", value, c.db());
    }
    // A file with its row, tagged and described through the tag dialog's store.
    int tagged(const wxString& name, const wxString& tags, const wxString& description)
    {
        put(name, "content of " + s(name));
        TagDialogResults r;
        r.docId = addDocument(name);
        r.newTags = tags;
        r.description = description;
        applyTagResults(TestFolder(), r);
        return r.docId;
    }
    bool load(int tagId = 0)
    {
        const bool ok = model.load(tagId);
        EXPECT_TRUE(ok) << s(model.lastError());
        return ok;
    }
    const ListData* row(const wxString& name) const
    {
        for (const ListData& r : model.rows())
            if (r.name() == name)
                return &r;
        return nullptr;
    }
    std::optional<std::string> tagsAttr(const wxString& name) const { return attr(path(name), FileAttributes::kTags); }
    std::optional<std::string> commentAttr(const wxString& name) const
    {
        return attr(path(name), FileAttributes::kComment);
    }

    FolderModel model;
};

#define SKIP_WITHOUT_ATTRIBUTES()                                                                                   \
    if (!attributesHere())                                                                                          \
    GTEST_SKIP() << "the test directory " << s(folder) << " keeps no user extended attributes"

} // namespace

TEST_F(AttributeTest, AttributesRoundTripWithoutTouchingContentOrTime)
{
    SKIP_WITHOUT_ATTRIBUTES();
    put("a.txt", "hello");
    utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(0, ::utime(path("a.txt").fn_str(), &old));
    const Stamp before = stampOf(path("a.txt"));

    const wxString tags = wxString::FromUTF8("Caf\xc3\xa9,Work");
    EXPECT_EQ(FileAttributes::Outcome::Done, FileAttributes::write(path("a.txt"), FileAttributes::kTags, tags));
    EXPECT_EQ(FileAttributes::Outcome::Done, FileAttributes::write(path("a.txt"), FileAttributes::kComment, "note"));
    EXPECT_EQ("Caf\xc3\xa9,Work", tagsAttr("a.txt").value_or("<none>")) << "UTF-8, no terminating NUL";
    EXPECT_EQ(tags, FileAttributes::read(path("a.txt"), FileAttributes::kTags).value_or("<none>"));
    expectSameStamp(before, path("a.txt"));

    // An empty text removes the attribute; removing what is not there is no failure.
    EXPECT_EQ(FileAttributes::Outcome::Done, FileAttributes::write(path("a.txt"), FileAttributes::kComment, ""));
    EXPECT_EQ(FileAttributes::Outcome::Done, FileAttributes::write(path("a.txt"), FileAttributes::kComment, ""));
    EXPECT_FALSE(commentAttr("a.txt"));
    EXPECT_FALSE(FileAttributes::read(path("a.txt"), FileAttributes::kComment));
    expectSameStamp(before, path("a.txt"));

    // Other tools' values: a counted NUL is dropped, bytes that are not UTF-8 are not taken.
    setAttr(path("a.txt"), FileAttributes::kComment, std::string("with nul\0", 9));
    EXPECT_EQ("with nul", FileAttributes::read(path("a.txt"), FileAttributes::kComment).value_or("<none>"));
    setAttr(path("a.txt"), FileAttributes::kComment, "\xff\xfe");
    EXPECT_FALSE(FileAttributes::read(path("a.txt"), FileAttributes::kComment));
    // A value longer than a first read takes comes whole.
    const std::string longComment = std::string(3000, 'c') + "end";
    setAttr(path("a.txt"), FileAttributes::kComment, longComment);
    EXPECT_EQ(longComment, FileAttributes::read(path("a.txt"), FileAttributes::kComment).value_or("<none>").utf8_string());

    // A link is never written through: its target may be any file anywhere.
    link(path("a.txt"), "link.txt");
    EXPECT_EQ(FileAttributes::Outcome::Unsupported,
              FileAttributes::write(path("link.txt"), FileAttributes::kTags, "Other"));
    EXPECT_EQ("Caf\xc3\xa9,Work", tagsAttr("a.txt").value_or("<none>"));
    EXPECT_FALSE(FileAttributes::read(path("link.txt"), FileAttributes::kTags));

    EXPECT_EQ(FileAttributes::Outcome::Failed, FileAttributes::write(path("missing"), FileAttributes::kTags, "x"));

    // Both at once, also behind a long list of other tools' attributes.
    std::optional<wxString> tagsRead, commentRead;
    put("b.txt");
    FileAttributes::readTagsAndComment(path("b.txt"), tagsRead, commentRead);
    EXPECT_FALSE(tagsRead);
    EXPECT_FALSE(commentRead);
    for (int i = 0; i < 60; ++i)
        setAttr(path("b.txt"), ("user.some.other.tool.attribute." + std::to_string(i)).c_str(), "v");
    setAttr(path("b.txt"), FileAttributes::kComment, "late");
    FileAttributes::readTagsAndComment(path("b.txt"), tagsRead, commentRead);
    EXPECT_FALSE(tagsRead);
    EXPECT_EQ("late", commentRead.value_or("<none>"));
}

TEST(AttributeTagNames, SplitTrimmedWithoutEmptyOrRepeatedNames)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"Work", {"Work"}},
        {"b,a", {"b", "a"}},
        {" home , urgent ,", {"home", "urgent"}},
        {",,x,,", {"x"}},
        {"a,A,a", {"a", "A"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const wxString& n : attributeTagNames(c.text))
            got.push_back(s(n));
        EXPECT_EQ(c.names, got) << c.text;
    }
}

TEST_F(AttributeTest, EveryWayOfTaggingWritesTheFilesAttributes)
{
    SKIP_WITHOUT_ATTRIBUTES();
    // The tag dialog's store (Properties, quick notes): tags text and description.
    const int a = tagged("a.txt", "Work,home", "first file");
    const Stamp before = stampOf(path("a.txt"));
    EXPECT_EQ("Work,home", tagsAttr("a.txt").value_or("<none>"));
    EXPECT_EQ("first file", commentAttr("a.txt").value_or("<none>"));
    const int b = tagged("b.txt", "home", "");
    EXPECT_EQ("home", tagsAttr("b.txt").value_or("<none>"));
    EXPECT_FALSE(commentAttr("b.txt")) << "no empty comment is written";

    // Properties on several files at once.
    TagDialogResults more;
    more.newTags = "Shared";
    applyTagResults(TestFolder(), more, std::vector<int>{a, b});
    EXPECT_EQ("Shared", tagsAttr("a.txt").value_or("<none>"));
    EXPECT_EQ("Shared", tagsAttr("b.txt").value_or("<none>"));
    EXPECT_EQ("first file", commentAttr("a.txt").value_or("<none>"));

    // Renaming and deleting a tag reach every file that carries it.
    const int shared = TagDAO::findByName("Shared", TestFolderDb()).getId();
    ASSERT_TRUE(renameTag(TestFolder(), shared, "Common"));
    EXPECT_EQ("Common", tagsAttr("a.txt").value_or("<none>"));
    EXPECT_EQ("Common", tagsAttr("b.txt").value_or("<none>"));
    ASSERT_TRUE(deleteTag(TestFolder(), shared));
    EXPECT_FALSE(tagsAttr("a.txt")) << "no tags left: the attribute goes";
    EXPECT_FALSE(tagsAttr("b.txt"));
    EXPECT_EQ("first file", commentAttr("a.txt").value_or("<none>"));
    expectSameStamp(before, path("a.txt"));

    // A refused rename changes nothing on the files either.
    TagDialogResults two;
    two.docId = a;
    two.newTags = "x,y";
    applyTagResults(TestFolder(), two);
    ASSERT_FALSE(renameTag(TestFolder(), TagDAO::findByName("x", TestFolderDb()).getId(), "y"));
    reports.clear();
    EXPECT_EQ("x,y", tagsAttr("a.txt").value_or("<none>"));
}

TEST_F(AttributeTest, ImportedFilesCarryTheirAnswer)
{
    SKIP_WITHOUT_ATTRIBUTES();
    TempDir outside;
    const wxString src = outside.file("in.txt");
    ASSERT_TRUE(WriteTextFile(src, "incoming"));
    // Carried from another tool: the answer of the dialog wins.
    setAttr(src, FileAttributes::kTags, "Stale");
    TransferScript script;
    script.tags = {tagAnswer("Inbox", "dropped here")};
    TransferTarget target;
    target.folderPath = folder;
    target.databasePath = TestFolderDb();
    target.protectedDirectories = {"/", root.path(), folder};

    ASSERT_TRUE(importPaths({src}, 0, true, target, script)) << script.allErrors();
    EXPECT_EQ("Inbox", tagsAttr("in.txt").value_or("<none>"));
    EXPECT_EQ("dropped here", commentAttr("in.txt").value_or("<none>"));
    EXPECT_EQ("incoming", content("in.txt"));
}

TEST_F(AttributeTest, TurnedOffNothingIsWrittenOrTakenBack)
{
    SKIP_WITHOUT_ATTRIBUTES();
    setMirror("0");
    EXPECT_FALSE(mirrorTagsEnabled());
    const int a = tagged("a.txt", "Work", "desc");
    ASSERT_TRUE(renameTag(TestFolder(), TagDAO::findByName("Work", TestFolderDb()).getId(), "Job"));
    EXPECT_FALSE(tagsAttr("a.txt"));
    EXPECT_FALSE(commentAttr("a.txt"));
    EXPECT_EQ("Job", doc("a.txt").getTags()) << "the database is written as ever";

    put("carried.txt");
    setAttr(path("carried.txt"), FileAttributes::kTags, "Elsewhere");
    ASSERT_TRUE(load());
    EXPECT_EQ("", row("carried.txt")->tags());
    ASSERT_EQ(1u, TagDAO::findByAll(TestFolderDb()).size()) << "no tag made from the attribute";
    EXPECT_EQ("Job", TagDAO::findByAll(TestFolderDb())[0].getName());

    setMirror("1");
    EXPECT_TRUE(mirrorTagsEnabled());
    TagDialogResults r;
    r.docId = a;
    r.newTags = "Job";
    applyTagResults(TestFolder(), r);
    EXPECT_EQ("Job", tagsAttr("a.txt").value_or("<none>"));
}

// A file renamed or moved by another program, and a folder whose database is lost, keep their
// tags and description through the attributes.
TEST_F(AttributeTest, OutsideRenameMoveAndLostDatabaseKeepTags)
{
    SKIP_WITHOUT_ATTRIBUTES();
    const int oldId = tagged("report.txt", "Work,urgent", "quarterly report");
    tagged("plan.txt", "Work", "");
    tagged("keep.txt", "Work", "stays");
    ASSERT_EQ(0, std::system(("mv '" + s(path("report.txt")) + "' '" + s(path("report-final.txt")) + "'").c_str()));

    // No load of this process has seen the old name, so only the attributes can tell.
    ASSERT_TRUE(load());
    ASSERT_NE(nullptr, row("report-final.txt"));
    EXPECT_EQ("Work,urgent", row("report-final.txt")->tags());
    EXPECT_EQ("quarterly report", row("report-final.txt")->description());
    EXPECT_EQ(0, doc("report.txt").getId());
    EXPECT_FALSE(DocumentRowExists(oldId));
    EXPECT_EQ(2u, linkCount(doc("report-final.txt").getId()));

    // While both exist the database wins over a conflicting attribute.
    setAttr(path("keep.txt"), FileAttributes::kTags, "Other");
    ASSERT_TRUE(load());
    EXPECT_EQ("Work", row("keep.txt")->tags());
    EXPECT_EQ("Work", tagsAttr("keep.txt").value_or("<none>")) << "the row's tags are written back";

    // Into another managed folder (its own directory and database).
    const wxString other = root.file("other") + "/";
    ASSERT_TRUE(wxMkdir(other));
    ASSERT_EQ(0, std::system(("mv '" + s(path("plan.txt")) + "' '" + s(other) + "'").c_str()));
    const wxString firstDb = TestFolderDb();
    UseTestFolder(TestFolder().folderPath, root.file("other.db"));
    checkFolderDatabase(TestFolderDb());
    FolderModel otherModel;
    otherModel.setFolderPath(other, TestFolderDb());
    otherModel.setTypeDescriber([](const wxString&) { return wxString(); });
    ASSERT_TRUE(otherModel.load(0));
    ASSERT_EQ(1u, otherModel.rows().size());
    EXPECT_EQ("Work", otherModel.rows()[0].tags());
    const int workThere = TagDAO::findByName("Work", TestFolderDb()).getId();
    ASSERT_TRUE(otherModel.load(workThere));
    EXPECT_EQ(1u, otherModel.rows().size()) << "the tag filter finds the moved file";
    UseTestFolder(TestFolder().folderPath, firstDb);

    // The first folder's database lost: every file gets its tags back, the tags are made again.
    ASSERT_TRUE(wxRemoveFile(firstDb));
    checkFolderDatabase(TestFolderDb());
    ASSERT_TRUE(load());
    ASSERT_EQ(2u, model.rows().size());
    EXPECT_EQ("Work,urgent", row("report-final.txt")->tags());
    EXPECT_EQ("quarterly report", row("report-final.txt")->description());
    EXPECT_EQ("Work", row("keep.txt")->tags()) << "with no row, the file's own copy is all there is";
    EXPECT_EQ("stays", row("keep.txt")->description());
    std::vector<std::string> tags;
    for (const TagDO& t : TagDAO::findByAll(TestFolderDb()))
        tags.push_back(s(t.getName()));
    EXPECT_EQ((std::vector<std::string>{"urgent", "Work"}), tags);
    const int urgent = TagDAO::findByName("urgent", TestFolderDb()).getId();
    ASSERT_TRUE(load(urgent));
    ASSERT_EQ(1u, model.rows().size());
    EXPECT_EQ("report-final.txt", model.rows()[0].name());
}

// Without attributes (written straight into the database here), a file renamed between two
// loads keeps its document by its inode; a new file that merely reuses a deleted file's inode
// does not inherit anything.
TEST_F(AttributeTest, RenamedFileKeepsItsDocumentByInode)
{
    put("a.txt", "alpha");
    put("b.txt", "beta");
    put("c.txt", "gamma");
    ASSERT_TRUE(load());
    const int a = doc("a.txt").getId();
    const int b = doc("b.txt").getId();
    tagDocument(a, "Work");
    tagDocument(b, "Home");
    DocumentDO d = DocumentDAOBase::findByPrimaryKey(a, TestFolderDb());
    d.setDescription("alpha notes");
    DocumentDAOBase::update(d, TestFolderDb());
    ASSERT_FALSE(tagsAttr("a.txt"));

    ASSERT_EQ(0, ::rename(path("a.txt").fn_str(), path("renamed.txt").fn_str()));
    ASSERT_TRUE(wxRemoveFile(path("b.txt")));
    put("new.txt", "a different file");
    ASSERT_TRUE(load());

    EXPECT_EQ(a, doc("renamed.txt").getId()) << "the same document, renamed";
    EXPECT_EQ("Work", row("renamed.txt")->tags());
    EXPECT_EQ("alpha notes", row("renamed.txt")->description());
    EXPECT_EQ(1u, linkCount(a));
    EXPECT_FALSE(DocumentRowExists(b)) << "a deleted file's document goes";
    EXPECT_EQ("", row("new.txt")->tags());
    EXPECT_EQ(3u, model.rows().size());

    // Also with a tag chosen, and once more after that.
    const int work = TagDAO::findByName("Work", TestFolderDb()).getId();
    ASSERT_EQ(0, ::rename(path("renamed.txt").fn_str(), path("again.txt").fn_str()));
    ASSERT_TRUE(load(work));
    ASSERT_EQ(1u, model.rows().size());
    EXPECT_EQ("again.txt", model.rows()[0].name());
    EXPECT_EQ(a, model.rows()[0].docId);
    ASSERT_EQ(0, ::rename(path("again.txt").fn_str(), path("third.txt").fn_str()));
    ASSERT_TRUE(load());
    EXPECT_EQ(a, doc("third.txt").getId());
}

// A link whose target is away (an unmounted drive) keeps its document until it is back.
TEST_F(AttributeTest, LinkWithTargetAwayKeepsItsDocument)
{
    const wxString drive = root.file("drive");
    ASSERT_TRUE(wxMkdir(drive));
    ASSERT_TRUE(WriteTextFile(drive + "/movie.txt", "film"));
    link(drive + "/movie.txt", "movie.txt");
    ASSERT_TRUE(load());
    const int id = doc("movie.txt").getId();
    ASSERT_NE(0, id);
    const int films = tagDocument(id, "Films");
    DocumentDO d = DocumentDAOBase::findByPrimaryKey(id, TestFolderDb());
    d.setDescription("to watch");
    DocumentDAOBase::update(d, TestFolderDb());

    ASSERT_EQ(0, ::rename(drive.fn_str(), (drive + "-unmounted").fn_str()));
    for (int tag : {0, films}) {
        ASSERT_TRUE(load(tag));
        EXPECT_EQ(nullptr, row("movie.txt")) << "nothing to show while the target is away";
        EXPECT_EQ(id, doc("movie.txt").getId()) << "tag " << tag;
        EXPECT_EQ(1u, linkCount(id));
    }

    ASSERT_EQ(0, ::rename((drive + "-unmounted").fn_str(), drive.fn_str()));
    ASSERT_TRUE(load());
    ASSERT_NE(nullptr, row("movie.txt"));
    EXPECT_EQ(id, row("movie.txt")->docId);
    EXPECT_EQ("Films", row("movie.txt")->tags());
    EXPECT_EQ("to watch", row("movie.txt")->description());

    // A link removed from the folder takes its document with it, as any file does.
    ASSERT_EQ(0, ::unlink(path("movie.txt").fn_str()));
    ASSERT_TRUE(load());
    EXPECT_FALSE(DocumentRowExists(id));
}

// A save that drops the attributes (an editor's write-to-temporary-then-rename, sed -i) and
// files tagged before their tags were mirrored: the next load writes the row's tags and
// description back onto the file, without touching its content or time. A row with nothing
// yet takes what its file carries, however late that came.
TEST_F(AttributeTest, LoadWritesRowValuesBackAndTakesLateAttributes)
{
    SKIP_WITHOUT_ATTRIBUTES();
    // A row made before its file's attributes were written.
    put("late.txt");
    ASSERT_TRUE(load());
    setAttr(path("late.txt"), FileAttributes::kTags, "Tax");
    setAttr(path("late.txt"), FileAttributes::kComment, "from the accountant");
    tagged("saved.txt", "Work,urgent", "minutes");
    ASSERT_EQ(0, std::system(("sed -i s/content/CONTENT/ '" + s(path("saved.txt")) + "'").c_str()));
    ASSERT_FALSE(tagsAttr("saved.txt")) << "sed -i keeps attributes now: the case is not made";
    // Tagged while the mirror was off: the file never got them.
    setMirror("0");
    tagged("old.txt", "Archive", "");
    setMirror("1");
    ASSERT_FALSE(tagsAttr("old.txt"));
    const Stamp saved = stampOf(path("saved.txt"));
    const Stamp old = stampOf(path("old.txt"));

    ASSERT_TRUE(load());
    EXPECT_EQ(std::optional<std::string>("Work,urgent"), tagsAttr("saved.txt"));
    EXPECT_EQ(std::optional<std::string>("minutes"), commentAttr("saved.txt"));
    EXPECT_EQ(std::optional<std::string>("Archive"), tagsAttr("old.txt"));
    EXPECT_FALSE(commentAttr("old.txt"));
    expectSameStamp(saved, path("saved.txt"));
    expectSameStamp(old, path("old.txt"));
    ASSERT_NE(nullptr, row("late.txt"));
    EXPECT_EQ("Tax", row("late.txt")->tags());
    EXPECT_EQ("from the accountant", row("late.txt")->description());
    EXPECT_EQ(1u, linkCount(doc("late.txt").getId()));
}

// A new start of the program (a new model) reads again only the attributes of files that
// changed since a start brought them together with their documents, or whose document was
// changed without them (by a run that did not mirror); those are brought together as ever.
TEST_F(AttributeTest, LaterStartReadsOnlyWhatChangedSince)
{
    SKIP_WITHOUT_ATTRIBUTES();
    // Files made a moment ago count as settled here; the change times' tick is waited out below.
    const std::int64_t age = AttributeRecord::minimumAgeNs();
    AttributeRecord::setMinimumAgeNs(0);
    struct RestoreAge
    {
        std::int64_t ns;
        ~RestoreAge() { AttributeRecord::setMinimumAgeNs(ns); }
    } restore{age};
    tagged("same.txt", "Work", "kept");
    tagged("outside.txt", "Work", "");
    tagged("edited.txt", "Work", "");
    put("plain.txt");
    auto readsOfALoad = [this] {
        FolderModel fresh;
        fresh.setFolderPath(folder, TestFolderDb());
        fresh.setTypeDescriber([](const wxString&) { return wxString(); });
        const unsigned long before = FileAttributes::readCount();
        EXPECT_TRUE(fresh.load(0)) << s(fresh.lastError());
        return FileAttributes::readCount() - before;
    };
    EXPECT_EQ(4u, readsOfALoad()) << "the first start reads every file";
    ::usleep(50000);
    EXPECT_EQ(0u, readsOfALoad()) << "nothing changed since";

    ::usleep(50000);
    setAttr(path("outside.txt"), FileAttributes::kComment, "from another program");
    DocumentDO edited = doc("edited.txt");
    edited.setDescription("written by a run that did not mirror");
    ASSERT_TRUE(DocumentDAOBase::update(edited, TestFolderDb()));
    EXPECT_EQ(2u, readsOfALoad());
    EXPECT_EQ(std::optional<std::string>("written by a run that did not mirror"), commentAttr("edited.txt"));
    EXPECT_FALSE(commentAttr("outside.txt")) << "the row wins over a conflicting attribute";
    EXPECT_EQ(std::optional<std::string>("kept"), commentAttr("same.txt"));

    // A record that cannot be read is no record.
    ::usleep(50000);
    EXPECT_EQ(2u, readsOfALoad()) << "the files written back are looked at once more";
    ASSERT_TRUE(WriteTextFile(AttributeRecord::pathFor(TestFolderDb()), "not a record"));
    EXPECT_EQ(4u, readsOfALoad());
}

// A file that brings more new tags than one file may keeps the ones left out on itself, also
// when its row is written back to it later (the row holds only the tags taken).
TEST_F(AttributeTest, TagsLeftOutOfTheRowStayOnTheFile)
{
    SKIP_WITHOUT_ATTRIBUTES();
    std::string many;
    for (size_t i = 0; i < kMaxNewTagsPerFile + 50; ++i)
        many += (i ? ",t" : "t") + std::to_string(i);
    put("many.txt");
    setAttr(path("many.txt"), FileAttributes::kTags, many);
    ASSERT_TRUE(load());
    takeTagsLeftOut();
    ASSERT_EQ(kMaxNewTagsPerFile, linkCount(doc("many.txt").getId()));
    // Its change time moves, so the next load compares the row with the file again.
    ASSERT_EQ(0, ::chmod(path("many.txt").fn_str(), 0600));
    ASSERT_TRUE(load());
    const auto carried = tagsAttr("many.txt");
    ASSERT_TRUE(carried);
    EXPECT_EQ(kMaxNewTagsPerFile + 50, attributeTagNames(wxString::FromUTF8(*carried)).size());
}

// A tag list is read tag by tag: one tag that is not UTF-8, or that holds a NUL, is left out;
// the other tags and the comment are kept.
TEST_F(AttributeTest, BadTagInTheAttributeDropsOnlyThatTag)
{
    SKIP_WITHOUT_ATTRIBUTES();
    struct Case
    {
        std::string value;
        const char* kept;
    };
    const Case cases[] = {
        {"Good,caf\xe9,Fine", "Good,Fine"},
        {std::string("Good,Ba\0d,Fine", 14), "Good,Fine"},
        {std::string("Good,Fine\0", 10), "Good,Fine"},
        {"\xff\xfe", ""},
        {"Caf\xc3\xa9,Home", "Caf\xc3\xa9,Home"},
    };
    for (const Case& c : cases) {
        put("t.txt");
        setAttr(path("t.txt"), FileAttributes::kTags, c.value);
        EXPECT_EQ(wxString::FromUTF8(c.kept), FileAttributes::read(path("t.txt"), FileAttributes::kTags).value_or("-"))
            << c.kept;
    }
    put("bad.txt");
    setAttr(path("bad.txt"), FileAttributes::kTags, "Work,caf\xe9,Home");
    setAttr(path("bad.txt"), FileAttributes::kComment, "kept");
    ASSERT_TRUE(load());
    ASSERT_NE(nullptr, row("bad.txt"));
    EXPECT_EQ("Home,Work", row("bad.txt")->tags());
    EXPECT_EQ("kept", row("bad.txt")->description());
}
