// The commands for scripts, run as the program runs them (without a window): what they print,
// their exit status, and what they store in the database and on the files.
#include "app/AppCore.h"
#include "app/ScriptCommands.h"
#include "platform/FileAttributes.h"
#include "storage/DocumentDAOBase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

namespace {

// Rewinds first because the stream sits at the end of what the command wrote, then reads in
// 4096-byte blocks until fread returns zero; an empty file gives "".
std::string readAll(std::FILE* f)
{
    std::string text;
    std::rewind(f);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    return text;
}

class ScriptCommandsTest : public testing::Test
{
protected:
    // The fixture's state is made through the commands themselves: a.txt tagged "work", b.pdf
    // described, c.txt plain; the tag counts the tests expect start from this.
    void SetUp() override
    {
        folder = ws.folderPath().utf8_string();
        for (const char* name : {"a.txt", "b.pdf", "c.txt"})
            ASSERT_TRUE(WriteTextFile(ws.folderPath() + name, name));
        ASSERT_EQ(0, run({"--tag", id(), "work", folder + "a.txt"})) << err;
        ASSERT_EQ(0, run({"--describe", id(), "the annual report", folder + "b.pdf"})) << err;
    }

    std::string id() { return std::to_string(ws.core().GetCurrentFolderId()); }

    // Parses the words as the program's command line would, runs the command with two temporary
    // files as its output and error, and keeps their text in out and err, which each call
    // overwrites; returns the exit status.
    int run(const std::vector<std::string>& args)
    {
        std::vector<wxString> texts;
        for (const std::string& a : args)
            texts.push_back(wxString::FromUTF8(a));
        const CommandLine cmd = CommandLine::Parse(texts);
        // Even the refused cases must parse; their refusal comes from runScriptCommand, not from
        // CommandLine::Parse.
        EXPECT_EQ("", cmd.error.utf8_string());
        std::FILE* o = std::tmpfile();
        std::FILE* e = std::tmpfile();
        const int status = runScriptCommand(cmd, ws.core(), o, e);
        out = readAll(o);
        err = readAll(e);
        std::fclose(o);
        std::fclose(e);
        return status;
    }

    static std::string tagsOf(const char* name) { return FindDocumentRow(name).getTags().utf8_string(); }

    TestWorkspace ws{"Work"};
    std::string folder, out, err;
};

TEST_F(ScriptCommandsTest, ListPrintsTheMatchingPathsAndSaysByItsStatusWhetherAnyMatched)
{
    // Each case gives the query words, the exit status (0 when something matched, 1 when nothing
    // did, 2 when the query cannot be read), the output and the error. "(tag:work" has 9
    // characters, so column 10 is just past its end, where the ')' is missing.
    struct Case
    {
        std::vector<std::string> query;
        int status;
        std::string out;
        const char* err;
    } cases[] = {
        {{}, 0, folder + "a.txt\n" + folder + "b.pdf\n" + folder + "c.txt\n", ""},
        {{"tag:work"}, 0, folder + "a.txt\n", ""},
        {{"tag:work", "OR", "report"}, 0, folder + "a.txt\n" + folder + "b.pdf\n", ""},
        {{"-tag:work type:txt"}, 0, folder + "c.txt\n", ""},
        {{"nothing-like-this"}, 1, "", ""},
        {{"(tag:work"}, 2, "", "kestrelmoor: the query cannot be read: column 10: expected ')'\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--list", id()};
        args.insert(args.end(), c.query.begin(), c.query.end());
        SCOPED_TRACE(args.size() > 2 ? args[2] : "(no query)");
        EXPECT_EQ(c.status, run(args));
        EXPECT_EQ(c.out, out);
        EXPECT_EQ(c.err, err);
    }
    // With --null each path ends in a NUL byte instead of a newline; "txt" matches a.txt and
    // c.txt.
    EXPECT_EQ(0, run({"--list", "--null", id(), "txt"}));
    EXPECT_EQ(folder + "a.txt" + '\0' + folder + "c.txt" + '\0', out);

    // "999" names no folder and "abc" is no number at all; both end with status 2 and the same
    // message.
    for (const char* wrong : {"999", "abc"}) {
        EXPECT_EQ(2, run({"--list", wrong}));
        EXPECT_EQ(std::string("kestrelmoor: there is no folder with the id ") + wrong + "\n", err);
    }
}

TEST_F(ScriptCommandsTest, TagsAreCountedAndEditsReachDatabaseAndAttributes)
{
    // a.txt already carries "work"; tagging it again still succeeds, and the count below is 2 for
    // a.txt and c.txt.
    EXPECT_EQ(0, run({"--tag", id(), "work", folder + "c.txt", folder + "a.txt"}));
    EXPECT_EQ(0, run({"--tags", id()}));
    EXPECT_EQ("work\t2\n", out);
    EXPECT_EQ("work", tagsOf("c.txt"));
    EXPECT_EQ("the annual report", FindDocumentRow("b.pdf").getDescription().utf8_string());

    // The attribute checks run only where the folder's filesystem holds user attributes;
    // value_or("-") makes a missing attribute fail the comparison visibly.
    const bool attributes = FileAttributes::supportedIn(ws.folderPath());
    if (attributes) {
        EXPECT_EQ("work", FileAttributes::read(ws.folderPath() + "c.txt", FileAttributes::kTags).value_or("-"));
        EXPECT_EQ("the annual report",
                  FileAttributes::read(ws.folderPath() + "b.pdf", FileAttributes::kComment).value_or("-"));
    }

    EXPECT_EQ(0, run({"--untag", id(), "work", folder + "a.txt"}));
    EXPECT_EQ("", tagsOf("a.txt"));
    if (attributes) {
        // Untagging the last tag removes the attribute instead of leaving it empty.
        EXPECT_FALSE(FileAttributes::read(ws.folderPath() + "a.txt", FileAttributes::kTags).has_value());
    }
    EXPECT_EQ(0, run({"--tags", id()}));
    EXPECT_EQ("work\t1\n", out);

    // Wrong arguments change nothing, not even for the files that were right.
    ASSERT_TRUE(WriteTextFile(ws.dir().file("elsewhere.txt"), "x"));
    // Each refused command pairs a right file (a.txt) with a wrong argument, so the check after
    // the loop proves nothing was applied in part. "../Work/../Work" resolves to the folder
    // itself, not to a file of it; "a tag name far too long" has 23 characters, over the limit of
    // 20.
    struct Failure
    {
        std::vector<std::string> args;
        const char* err;
    } failures[] = {
        {{"--tag", id(), "urgent", folder + "a.txt", ws.dir().file("elsewhere.txt").utf8_string()},
         "is not a file of the folder"},
        {{"--tag", id(), "urgent", folder + "a.txt", folder + "missing.txt"}, "is not a file of the folder"},
        {{"--tag", id(), "urgent", folder + "a.txt", folder + "../Work/../Work"}, "is not a file of the folder"},
        {{"--untag", id(), "nosuchtag", folder + "a.txt"}, "there is no tag named nosuchtag"},
        {{"--tag", id(), "a,b", folder + "a.txt"}, "cannot hold a \",\""},
        {{"--tag", id(), "a tag name far too long", folder + "a.txt"}, "20 characters"},
        {{"--describe", "999", "text", folder + "a.txt"}, "there is no folder with the id 999"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.args[2]);
        EXPECT_EQ(2, run(f.args));
        // Matched by a fragment, since the message also carries the program's prefix and the
        // argument.
        EXPECT_NE(std::string::npos, err.find(f.err)) << err;
    }
    EXPECT_EQ("", tagsOf("a.txt"));
    EXPECT_EQ(0, run({"--tags", id()}));
    EXPECT_EQ("work\t1\n", out) << "no tag was made by a refused command";

    // A path through a link or "..", naming a file of the folder, is that file.
    EXPECT_EQ(0, run({"--tag", id(), "Urgent", folder + "../Work/a.txt"}));
    EXPECT_EQ("Urgent", tagsOf("a.txt"));
}

TEST_F(ScriptCommandsTest, ListingWritesNothingAndAnswersAsTheWindowWould)
{
    // Names beyond ASCII: one in UTF-8 with a document and a tag, one with a byte that is no
    // UTF-8 at all.
    const std::string accented = "r\xc3\xa9sum\xc3\xa9.txt";
    // Byte 0xff never occurs in UTF-8; the file is made with fopen on the raw bytes so no wxString
    // conversion touches the name.
    const std::string raw = "raw\xff.txt";
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + wxString::FromUTF8(accented), "x"));
    {
        std::FILE* f = std::fopen((folder + raw).c_str(), "w");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    ASSERT_EQ(0, run({"--tag", id(), "work", folder + "c.txt", folder + accented}));
    // Since the last load: a file came (no document yet), one went (its document stays until
    // a load), and links of every kind.
    ASSERT_TRUE(WriteTextFile(ws.folderPath() + "new.txt", std::string(2000, 'n')));
    // c.txt was tagged before it went, so its document row outlives the file until a load, as
    // checked after the listing.
    ASSERT_EQ(0, std::remove((folder + "c.txt").c_str()));
    ASSERT_EQ(0, ::symlink("a.txt", (folder + "link.txt").c_str()));
    ASSERT_EQ(0, ::symlink("nowhere.txt", (folder + "dangling.txt").c_str()));
    ASSERT_EQ(0, ::mkdir((folder + "sub").c_str(), 0755));
    ASSERT_EQ(0, ::symlink("sub", (folder + "subLink").c_str()));
    const DocumentDO gone = FindDocumentRow("c.txt");
    ASSERT_NE(0, gone.getId());

    // link.txt appears because it points to a.txt; dangling.txt, sub and subLink do not. The order
    // matches a bytewise sort: the 'a' (0x61) after the "r" of "raw" comes before the 0xc3 after
    // the "r" of the accented name.
    const std::string all = folder + "a.txt\n" + folder + "b.pdf\n" + folder + "link.txt\n" + folder + "new.txt\n"
                            + folder + raw + "\n" + folder + accented + "\n";
    struct Case
    {
        const char* query;
        std::string out;
    } cases[] = {
        {"", all},
        {"size>1k", folder + "new.txt\n"}, // sizes are read when asked for
        {"size<1k", folder + "a.txt\n" + folder + "b.pdf\n" + folder + "link.txt\n" + folder + raw + "\n" + folder
                        + accented + "\n"},
        {"modified:today", all},
        {"tag:work", folder + "a.txt\n" + folder + accented + "\n"},
        {"untagged type:txt", folder + "link.txt\n" + folder + "new.txt\n" + folder + raw + "\n"},
        {"sum", folder + accented + "\n"},
        {"annual", folder + "b.pdf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(0, run({"--list", id(), c.query}));
        EXPECT_EQ(c.out, out);
    }
    // The count is 2 for a.txt and the accented file; c.txt's tag no longer counts though its row
    // is still there.
    EXPECT_EQ(0, run({"--tags", id()}));
    EXPECT_EQ("work\t2\n", out) << "the file that went counts no more";
    EXPECT_EQ(0, FindDocumentRow("new.txt").getId()) << "listing made no document";
    EXPECT_EQ(gone.getId(), FindDocumentRow("c.txt").getId()) << "listing dropped no document";

    // A load (as the window's) then agrees with what was listed.
    ASSERT_EQ(0, run({"--describe", id(), "", folder + "a.txt"}));
    EXPECT_NE(0, FindDocumentRow("new.txt").getId());
    EXPECT_EQ(0, run({"--list", id()}));
    EXPECT_EQ(all, out);
}

TEST_F(ScriptCommandsTest, ListingFindsANewFileByTheTagsAndCommentItCarries)
{
    if (!FileAttributes::supportedIn(ws.folderPath()))
        GTEST_SKIP() << "no user attributes here";
    const wxString carried = ws.folderPath() + "carried.txt";
    ASSERT_TRUE(WriteTextFile(carried, "c"));
    // Several tags are stored in one attribute, separated by commas.
    ASSERT_EQ(FileAttributes::Outcome::Done, FileAttributes::write(carried, FileAttributes::kTags, "work,trip"));
    ASSERT_EQ(FileAttributes::Outcome::Done, FileAttributes::write(carried, FileAttributes::kComment, "Quarterly"));
    // "quarterly" finds the comment "Quarterly", so the comment is matched regardless of case.
    for (const char* query : {"tag:trip", "tag:work tag:trip", "quarterly"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(0, run({"--list", id(), query}));
        EXPECT_EQ(folder + "carried.txt\n", out);
    }
    // Status 1 means no file matched: carried.txt has tags, so "untagged" excludes it.
    EXPECT_EQ(1, run({"--list", id(), "untagged carried"})) << "a file that carries tags is not untagged";
    EXPECT_EQ(0, FindDocumentRow("carried.txt").getId()) << "listing made no document";
}

} // namespace
