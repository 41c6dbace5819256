// The search box's query language, run by the folder model over a fixed folder: every
// operator, nesting, quoting, the errors with their column, the tag strip together with the
// box, and the indexer's hits.
#include "filelist/FolderModel.h"
#include "search/FileQuery.h"
#include "tests/filelist/FolderFixture.h"

#include <wx/datetime.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using Names = std::vector<std::string>;

// Noon keeps the timestamp well inside the given day, so day comparisons such as
// modified:2024-12-31 hold whatever the local offset.
time_t dayAt(int year, wxDateTime::Month month, int day)
{
    return wxDateTime(day, month, year, 12, 0, 0).GetTicks();
}

class FileQueryTest : public FolderFixture
{
protected:
    // Every query in the tests below runs against the five files made here; the describer supplies
    // the type names that type: terms are checked against, and txt and md fall to the last one.
    void SetUp() override
    {
        FolderFixture::SetUp();
        model.setFolderPath(folder, TestFolderDb());
        model.setTypeDescriber([](const wxString& ext) -> wxString {
            return ext == "pdf" ? "PDF document" : ext == "jpg" ? "JPEG image" : ext == "ods" ? "ODS spreadsheet"
                                                                                              : "plain text document";
        });
        // Read once, so notes (now) counts for modified:today and modified:week, while the photo,
        // three days back, counts for the week only.
        const time_t now = time(nullptr);
        // Sizes set the thresholds for the size cases: 20 KiB, 100 bytes, 2 MiB, 0 and 11 MiB, so
        // size>10M picks budget alone (11 MiB > 10 MiB).
        file("Annual Report 2024.pdf", 20 * 1024, dayAt(2025, wxDateTime::Mar, 10), "final numbers", {"work"});
        file("report-draft.txt", 100, dayAt(2024, wxDateTime::Dec, 31), "", {"work", "draft"});
        file("holiday photo.jpg", 2 * 1024 * 1024, now - 3 * 86400, "beach, summer", {"Summer Trip"});
        file("notes 100%_done.md", 0, now, "meeting notes", {});
        file("budget.ods", 11 * 1024 * 1024, dayAt(2026, wxDateTime::Jan, 15), "for the annual review", {"work", "done"});
        // Loaded only after every file and tag exists, so the rows hold all five.
        ASSERT_TRUE(model.load(0));
    }

    // Creates the file with the given size and modified time, then its document record and tags;
    // tagIds keeps the id tagDocument returns for each tag name, for the strip tests.
    void file(const wxString& name, off_t size, time_t modified, const wxString& description,
              const std::vector<wxString>& tags)
    {
        const int fd = ::open(path(name).fn_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(0, ::ftruncate(fd, size)); // sparse: sizes cost no disk
        ::close(fd);
        // Access and modified time are both set; the modified time is what modified: terms read.
        utimbuf times{modified, modified};
        ASSERT_EQ(0, ::utime(path(name).fn_str(), &times));
        const int id = addDocument(name, description);
        for (const wxString& tag : tags)
            tagIds[tag] = tagDocument(id, tag);
    }

    // Row names as UTF-8, in the order the model lists them.
    Names shown() const
    {
        Names names;
        for (const ListData& row : model.rows())
            names.push_back(row.name().utf8_string());
        return names;
    }

    FolderModel model;
    std::map<wxString, int> tagIds;
};

TEST_F(FileQueryTest, QueriesSelectTheirFiles)
{
    const std::string annual = "Annual Report 2024.pdf", draft = "report-draft.txt", photo = "holiday photo.jpg",
                      notes = "notes 100%_done.md", budget = "budget.ods";
    struct Case
    {
        const char* query;
        Names rows; // in the list's order (by name)
    } cases[] = {
        // words: names and descriptions, case folded, every word must match, % and _ literal
        {"report", {annual, draft}},
        {"ANNUAL", {annual, budget}},
        {"annual report", {annual}},
        {"report annual", {annual}},
        {"100%_", {notes}},
        {"%", {notes}},
        {"_", {notes}},
        {"re:view", {}},  // an unknown field is just a word
        {"review", {budget}},
        // phrases and exclusions
        {"\"annual report\"", {annual}},
        {"\"report annual\"", {}},
        {"\"beach, summer\"", {photo}},
        {"report -draft", {annual}},
        {"-\"final numbers\" report", {draft}},
        // tags
        {"tag:work", {annual, budget, draft}},
        {"tag:WORK", {annual, budget, draft}},
        {"tag:\"summer trip\"", {photo}},
        {"tag:summer", {}},
        {"tag:work -tag:done", {annual, draft}},
        {"untagged", {notes}},
        {"\"untagged\"", {}},
        // OR, NOT, AND, parentheses; AND binds tighter than OR
        {"tag:draft OR untagged", {notes, draft}},
        {"NOT tag:work", {photo, notes}},
        {"(tag:draft OR tag:done) -report", {budget}},
        {"tag:work (report OR review) -draft", {annual, budget}},
        {"report OR photo tag:work", {annual, draft}},
        {"(report OR photo) tag:work", {annual, draft}},
        {"photo AND summer", {photo}},
        {"NOT (tag:work OR untagged)", {photo}},
        {"-(report OR notes)", {budget, photo}},
        // type, size, modified
        {"type:pdf", {annual}},
        {"type:.PDF", {annual}},
        {"type:image", {photo}},
        {"type:doc", {}},
        {"size>10M", {budget}},
        {"size<1k", {notes, draft}},
        {"size>=2M size<=2M", {photo}},
        {"size>1.5k size<3M", {annual, photo}},
        {"size=0", {notes}},
        {"modified<2025-01-01", {draft}},
        {"modified:2024-12-31", {draft}},
        {"modified<=2024-12-31", {draft}},
        {"modified>2024-12-31 modified<2026-01-01", {annual}},
        {"modified>=2026-01-15 -modified:week", {budget}},
        {"modified:today", {notes}},
        {"modified:week", {photo, notes}},
        {"modified:week OR size>10M -tag:done", {photo, notes}},
        // five terms with a date and a size
        {"tag:work -draft size>1k modified>2025-01-01 type:pdf", {annual}},
    };
    // AND binds tighter than OR: "report OR photo tag:work" reads as report OR (photo AND
    // tag:work); the photo has no work tag, so only the two report files remain, the same rows as
    // the parenthesised form. Likewise "size>1.5k size<3M" is 1536 < size < 3145728 bytes: annual
    // (20480) and photo (2097152), not budget.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        model.setSearch(wxString::FromUTF8(c.query));
        // Each query must parse before its rows mean anything.
        EXPECT_EQ("", model.searchError().utf8_string());
        EXPECT_EQ(c.rows, shown());
    }
}

TEST_F(FileQueryTest, AQueryThatCannotBeReadKeepsTheListAndSaysWhere)
{
    struct Case
    {
        const char* query;
        const char* error;
    } cases[] = {
        {"(tag:work", "column 10: expected ')'"},
        {"(a OR (b c)", "column 12: expected ')'"},
        {"tag:work)", "column 9: unexpected ')'"},
        {"OR report", "column 1: expected a term before OR"},
        {"report OR", "column 10: expected a term after OR"},
        {"report OR OR x", "column 11: expected a term after OR"},
        {"a AND", "column 6: expected a term after AND"},
        {"NOT", "column 4: expected a term after NOT"},
        {"()", "column 2: expected a term between the parentheses"},
        {"\"open phrase", "column 1: expected '\"' to close the quote"},
        {"x \"\"", "column 3: expected words between the quotes"},
        {"tag:", "column 5: expected a tag name after tag:"},
        {"tag>x", "column 4: expected ':' after tag"},
        {"size>ten", "column 6: expected a size such as 10M after size>"},
        {"size<5Q", "column 6: expected a size such as 10M after size<"},
        {"modified>2025-13-01", "column 10: expected a date such as 2025-01-31, today or week after modified>"},
        {"modified>today", "column 10: expected a date such as 2025-01-31 after modified>"},
    };
    // A readable query is set first so there is a list for the errors to leave alone: the three
    // work files.
    model.setSearch("tag:work");
    const Names before = shown();
    ASSERT_EQ(3u, before.size());
    // Columns count from 1: "(tag:work" is 9 characters, so column 10 is just past its end, where
    // ')' was wanted; in "tag>x" column 4 is the '>'.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        model.setSearch(wxString::FromUTF8(c.query));
        EXPECT_EQ(c.error, model.searchError().utf8_string());
        EXPECT_EQ(before, shown()) << "nothing is emptied by a typo";
        EXPECT_EQ("tag:work", model.searchText()) << "the last readable query stays in force";
    }
    // Parentheses around a single term are readable, and this query replaces tag:work.
    model.setSearch("(tag:draft)");
    EXPECT_EQ("", model.searchError());
    EXPECT_EQ((Names{"report-draft.txt"}), shown());
    // A reload keeps the query in force.
    ASSERT_TRUE(model.load(0));
    EXPECT_EQ((Names{"report-draft.txt"}), shown());
    // "-" with nothing after it is a word of its own.
    model.setSearch("-");
    EXPECT_EQ("", model.searchError());
    EXPECT_EQ((Names{"report-draft.txt"}), shown());
}

TEST_F(FileQueryTest, TheStripAndTheBoxCombine)
{
    // Strip and box are ANDed: the work tag and the word report leave annual and draft.
    model.setTagFilter({tagIds["work"]}, {});
    model.setSearch("report");
    EXPECT_EQ((Names{"Annual Report 2024.pdf", "report-draft.txt"}), shown());
    // Shift+click on draft in the strip: an excluded tag.
    model.setTagFilter({}, {tagIds["draft"]});
    EXPECT_EQ((Names{"Annual Report 2024.pdf"}), shown());
    // The box's draft branch is cut by the strip's exclusion, leaving the untagged notes.
    model.setSearch("untagged OR tag:draft");
    EXPECT_EQ((Names{"notes 100%_done.md"}), shown());
    // With the strip on the work tag no file can also be untagged, so the list is empty; clearing
    // the box then shows the three work files.
    model.setTag(tagIds["work"]);
    model.setSearch("untagged");
    EXPECT_TRUE(shown().empty());
    model.setSearch("");
    EXPECT_EQ(3, model.fileCount());
}

TEST_F(FileQueryTest, TheIndexerAnswersForTheWordsEveryMatchNeeds)
{
    // Only words every match must contain reach the indexer: the plain word and the phrase,
    // lowercased and quoted; the exclusion, tag, OR group and NOT term are left out, and "a OR b"
    // requires no word at all, so it yields nothing.
    EXPECT_EQ("report \"two words\"",
              FileQuery::parse("report -draft tag:x (a OR b) \"Two Words\" NOT c").indexerText());
    EXPECT_EQ("", FileQuery::parse("a OR b").indexerText());
    EXPECT_TRUE(FileQuery::parse("annual  report").plainWords());
    EXPECT_FALSE(FileQuery::parse("annual -report").plainWords());
    EXPECT_FALSE(FileQuery::parse("\"annual report\"").plainWords());

    // budget.ods holds "invoice" in its content: its hit counts for the word, not for "-invoice".
    const SearchNames hits{folder + "budget.ods", folder + "sub/budget.ods"};
    // Budget's hit stands in for the word invoice, and budget carries the work tag.
    model.setSearch("invoice tag:work", hits);
    EXPECT_EQ((Names{"budget.ods"}), shown());
    model.setSearch("-invoice tag:done", hits);
    EXPECT_EQ((Names{"budget.ods"}), shown()) << "a hit for other words does not exclude";
    // With no hits, the OR still lets the photo in by its name.
    model.setSearch("invoice OR photo", SearchNames{});
    EXPECT_EQ((Names{"holiday photo.jpg"}), shown());
}

// Units are powers of 1024: 1.5K is 1.5 × 1024 = 1536 and 2gb is 2 × 1024³ = 2147483648;
// 99999999999T is past what std::uint64_t holds, so it fails like the malformed texts.
TEST(QuerySize, UnitsCountIn1024)
{
    struct Case
    {
        const char* text;
        bool ok;
        std::uint64_t bytes;
    } cases[] = {
        {"200", true, 200},      {"1k", true, 1024},         {"1.5K", true, 1536},
        {"10M", true, 10485760}, {"2gb", true, 2147483648}, {"1t", true, 1099511627776},
        {"", false, 0},          {"k", false, 0},            {"1x", false, 0},
        {"-1", false, 0},        {"1e3", false, 0},          {"99999999999T", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::uint64_t bytes = 0;
        EXPECT_EQ(c.ok, parseQuerySize(c.text, bytes));
        // The out-value is checked only when parsing succeeds.
        if (c.ok) {
            EXPECT_EQ(c.bytes, bytes);
        }
    }
}

} // namespace
