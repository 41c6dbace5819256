/*
 * Tests the folder model, which reconciles a folder's top-level files with its folder database and
 * then filters, searches and sorts the resulting rows in memory. Each FolderModelTest starts with
 * an empty folder, a model pointed at it, and no load run yet, so every test writes files, calls
 * load, and checks the shown rows through rowNames and the database through the fixture's helpers.
 * Tag, search, sort and refreshRows steps are checked against loadCount to show they touch neither
 * disk nor database. The free tests cover the formatting and ordering helpers, the shared row text
 * store and the change-time table.
 */
#include "filelist/FileCommands.h"
#include "filelist/FolderModel.h"
#include "tests/filelist/FolderFixture.h"

#include <wx/datetime.h>

#include <map>
#include <utime.h>

namespace {

// Type descriptions come translated into the user's language; these tests expect English.
// Set before main(), ahead of GLib's first look.
const bool g_englishTypes = setenv("LANGUAGE", "C", 1) == 0;

class FolderModelTest : public FolderFixture
{
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        // This must follow FolderFixture::SetUp, which creates the folder and installs the test
        // database that the model is handed here.
        model.setFolderPath(folder, TestFolderDb());
    }
    // Names come in the order rows() shows them, after any tag, search and sort, so the expected
    // lists below check order as well as membership.
    std::vector<wxString> rowNames() const
    {
        std::vector<wxString> names;
        for (const ListData& row : model.rows())
            names.push_back(row.name());
        return names;
    }
    // Linear scan of the shown rows only. A row hidden by a tag or search yields nullptr, and the
    // pointer refers into the model's own rows.
    const ListData* row(const wxString& name) const
    {
        int i = 0;
        for (const ListData& r : model.rows()) {
            if (r.name() == name)
                return &model.rows()[i];
            ++i;
        }
        return nullptr;
    }
    // Sets both access and modification time to the same Unix time. An ASSERT failure here returns
    // from this helper only, and the test goes on.
    void setModified(const wxString& name, time_t when)
    {
        utimbuf times{when, when};
        ASSERT_EQ(0, ::utime(path(name).fn_str(), &times));
    }

    FolderModel model;
};

using Names = std::vector<wxString>;

// An empty folder still loads successfully, and zero takes the plural form.
TEST_F(FolderModelTest, EmptyFolderHasNoRows)
{
    EXPECT_TRUE(model.load(0));
    EXPECT_TRUE(model.rows().empty());
    EXPECT_EQ("0 files", statusText(model.fileCount()));
}

TEST_F(FolderModelTest, ReconcileListsTopLevelFilesOnly)
{
    put("b.txt");
    put("a.txt");
    put("it's here.txt");
    put(".hidden");
    ASSERT_TRUE(wxMkdir(path("sub")));
    put("sub/inner.txt");
    put("sub/a.txt"); // same name as a top-level file
    ASSERT_TRUE(wxMkdir(root.file("outside")));
    ASSERT_TRUE(WriteTextFile(root.file("outside/deep.txt"), "x"));
    link(root.file("outside"), "linkdir");   // a link to a directory: not listed, not entered
    link(path("a.txt"), "linkfile.txt");     // a link to a file: listed as a file
    link(path("nowhere.txt"), "dangling");   // points at nothing: not a file
    // A row a recursive scan once gave a file inside a subfolder.
    const int innerId = addDocument("inner.txt", "stale");

    // lastError is printed so a failed load shows the model's own reason.
    ASSERT_TRUE(model.load(0)) << model.lastError().utf8_string();
    // Rows default to name order ascending, so ".hidden" ('.' is 0x2E) comes before the letters.
    // Hidden files are listed, while the subfolder, the directory link and the dangling link are
    // not.
    EXPECT_EQ((Names{".hidden", "a.txt", "b.txt", "it's here.txt", "linkfile.txt"}), rowNames());
    // The database holds exactly the listed files, so the stale "inner.txt" row was deleted rather
    // than kept. Its same-named sibling "sub/a.txt" did not add a second "a.txt" row.
    EXPECT_EQ((Names{".hidden", "a.txt", "b.txt", "it's here.txt", "linkfile.txt"}), documentNames());
    EXPECT_EQ(0, doc("inner.txt").getId()) << "row of a file that is not in the folder itself";
    // No tag links survive under the deleted row's id.
    EXPECT_EQ(0u, linkCount(innerId));
    EXPECT_EQ("5 files", statusText(model.fileCount()));

    // Loading again changes nothing: every file keeps its document.
    std::map<wxString, int> ids;
    // Ids are recorded by name so the second load can be checked to match files to their existing
    // rows instead of inserting new ones.
    for (const ListData& r : model.rows())
        ids[r.name()] = r.docId;
    ASSERT_TRUE(model.load(0));
    for (const ListData& r : model.rows())
        EXPECT_EQ(ids[r.name()], r.docId) << r.name().utf8_string();
}

TEST_F(FolderModelTest, VanishedFilesLoseTheirRowsAndLinksNewFilesGetEmptyRows)
{
    put("keep.txt");
    put("gone's.txt");
    // The first load creates the rows, so their ids exist to be tagged below.
    ASSERT_TRUE(model.load(0));
    const int goneId = doc("gone's.txt").getId();
    const int keepId = doc("keep.txt").getId();
    // Both files share the tag "Work", so the tag itself stays in use after one file's links go.
    tagDocument(goneId, "Work");
    tagDocument(keepId, "Work");
    DocumentDO kept = DocumentDAOBase::findByPrimaryKey(keepId, TestFolderDb());
    kept.setDescription("my notes");
    DocumentDAOBase::update(kept, TestFolderDb());

    ASSERT_TRUE(wxRemoveFile(path("gone's.txt")));
    put("new.txt");
    // The reload sees one file gone and one new file.
    ASSERT_TRUE(model.load(0));

    EXPECT_EQ((Names{"keep.txt", "new.txt"}), rowNames());
    EXPECT_EQ(0, doc("gone's.txt").getId());
    // The vanished file's row and its tag links are both removed.
    EXPECT_EQ(0u, linkCount(goneId));
    EXPECT_EQ(1u, linkCount(keepId));
    // A surviving file keeps the description and tags stored for it, as read back by the reload.
    EXPECT_EQ("my notes", row("keep.txt")->description());
    EXPECT_EQ("Work", row("keep.txt")->tags());
    // A new file's row starts with empty description and tags, and the shown row carries the id of
    // its database row.
    EXPECT_EQ("", row("new.txt")->description());
    EXPECT_EQ("", row("new.txt")->tags());
    EXPECT_EQ(doc("new.txt").getId(), row("new.txt")->docId);
}

TEST_F(FolderModelTest, UnreadableFolderKeepsTheDatabase)
{
    put("a.txt");
    ASSERT_TRUE(model.load(0));
    const int id = doc("a.txt").getId();
    tagDocument(id, "Work");

    // The folder is away (renamed, unmounted): its files must not be taken for deleted.
    ASSERT_EQ(0, ::rename(folder.fn_str(), root.file("moved").fn_str()));
    // load reports failure instead of treating every file as deleted.
    EXPECT_FALSE(model.load(0));
    EXPECT_TRUE(model.folderUnavailable());
    EXPECT_TRUE(model.lastError().Contains("is not available")) << model.lastError().utf8_string();
    // The rows are emptied, but the database row and its link below remain untouched.
    EXPECT_TRUE(model.rows().empty());
    EXPECT_EQ(id, doc("a.txt").getId());
    EXPECT_EQ(1u, linkCount(id));
}

TEST_F(FolderModelTest, RowTexts)
{
    // 1536 bytes is 1536 / 1024 = 1.5 kB.
    put("report.xyz", std::string(1536, 'x'));
    put("README", "");
    put("notes.txt", "hello");
    setModified("notes.txt", wxDateTime(7, wxDateTime::Mar, 2007, 21, 5).GetTicks());
    ASSERT_TRUE(model.load(0));

    const ListData* report = row("report.xyz");
    ASSERT_TRUE(report);
    EXPECT_EQ("1.5 kB", model.cellText(*report, FolderModel::ColSize));
    EXPECT_EQ(1536u, report->size);
    // An extension the type lookup does not know is shown as its upper-cased text followed by "
    // File".
    EXPECT_EQ("XYZ File", model.cellText(*report, FolderModel::ColType));

    const ListData* readme = row("README");
    ASSERT_TRUE(readme);
    EXPECT_EQ("0 bytes", model.cellText(*readme, FolderModel::ColSize));
    EXPECT_EQ(0u, readme->size);
    // An empty file reads "0 bytes", not "0 B".
    EXPECT_EQ("File", model.cellText(*readme, FolderModel::ColType)) << "no dot, no extension";

    const ListData* notes = row("notes.txt");
    ASSERT_TRUE(notes);
    // This description comes from the system type database, which is why LANGUAGE is forced to "C"
    // above.
    EXPECT_EQ("plain text document", model.cellText(*notes, FolderModel::ColType));
    // "hello" is 5 bytes. Sizes below 1024 use "B".
    EXPECT_EQ("5 B", model.cellText(*notes, FolderModel::ColSize));
    EXPECT_EQ(wxDateTime(7, wxDateTime::Mar, 2007, 21, 5), notes->modified());
    EXPECT_EQ(formatListDate(notes->modified()), model.cellText(*notes, FolderModel::ColDate));
    // Without setIconIndexer, every row keeps the image index -1.
    EXPECT_EQ(-1, notes->imageIndex) << "no icon source set";
}

TEST_F(FolderModelTest, IconsAreAskedOncePerExtension)
{
    for (const char* name : {"a.txt", "b.txt", "c.TXT", "d.pdf", "README"})
        put(name);
    std::vector<wxString> asked;
    // The indexer returns 2, 3, 4, … so every call yields a distinct index, and a repeated index
    // can only come from a cached answer.
    model.setIconIndexer([&](const wxString& p) {
        asked.push_back(p);
        return static_cast<int>(asked.size()) + 1;
    });
    ASSERT_TRUE(model.load(0));
    ASSERT_TRUE(model.load(0));
    // The cache is keyed by case-sensitive extension and outlives a load: five files over two
    // loads make four calls. Each path passed is a real file inside the folder.
    ASSERT_EQ(4u, asked.size()) << "txt, TXT, pdf, none (README); each once over two loads";
    for (const wxString& p : asked)
        EXPECT_TRUE(p.StartsWith(folder)) << p.utf8_string();
    EXPECT_EQ(row("a.txt")->imageIndex, row("b.txt")->imageIndex);
    // "txt" and "TXT" were asked separately, so their indexes differ.
    EXPECT_NE(row("a.txt")->imageIndex, row("c.TXT")->imageIndex);
}

TEST_F(FolderModelTest, TagFilterWorksOnTheRowsInMemory)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        put(name);
    ASSERT_TRUE(model.load(0));
    // tagDocument returns the tag's id, used below as the filter key.
    const int tag = tagDocument(doc("a.txt").getId(), "Work");
    tagDocument(doc("c.txt").getId(), "Work");
    const int otherTag = tagDocument(doc("b.txt").getId(), "Home");

    put("d.txt");
    // load with a tag filters the shown rows but still reconciles every file on disk.
    ASSERT_TRUE(model.load(tag));
    EXPECT_EQ(tag, model.currentTag());
    EXPECT_EQ((Names{"a.txt", "c.txt"}), rowNames());
    EXPECT_NE(0, doc("d.txt").getId()) << "new files get their row whichever tag is shown";

    // Switching tags reads neither disk nor database.
    const int loads = model.loadCount();
    // This file is written after the last load, so it must not appear until the next one.
    put("e.txt");
    model.setTag(otherTag);
    EXPECT_EQ((Names{"b.txt"}), rowNames());
    model.setTag(0);
    // Tag 0 shows every row known since the last load.
    EXPECT_EQ((Names{"a.txt", "b.txt", "c.txt", "d.txt"}), rowNames());
    EXPECT_EQ(loads, model.loadCount());
    EXPECT_EQ(0, doc("e.txt").getId());

    // A tag edit elsewhere reaches the index through refreshRows, without a load.
    const int d = doc("d.txt").getId();
    tagDocument(d, "Home");
    // refreshRows rereads the given documents' tags into memory and reports true because one
    // changed. The next setTag sees "d.txt" under "Home" without a load.
    EXPECT_TRUE(model.refreshRows({d}));
    model.setTag(otherTag);
    EXPECT_EQ((Names{"b.txt", "d.txt"}), rowNames());
    DocumentDO b = doc("b.txt");
    // The tag links and the cached tags text of "b.txt" are cleared together, then refreshRows
    // takes the change into the rows.
    TagDocDAO::removeByDocId(b.getId(), TestFolderDb());
    b.setTags(wxString());
    DocumentDAOBase::update(b, TestFolderDb());
    model.refreshRows({b.getId()});
    model.setTag(otherTag);
    EXPECT_EQ((Names{"d.txt"}), rowNames());
    // Tag 9999 matches no row. Filtering an unknown id is not an error.
    model.setTag(9999);
    EXPECT_TRUE(model.rows().empty()) << "a tag nobody carries shows nothing";
    EXPECT_EQ(loads, model.loadCount());
}

TEST_F(FolderModelTest, SearchMatchesNamesAndDescriptionsLiterally)
{
    for (const char* name : {"Alpha.txt", "beta.txt", "gamma.txt", "100%.txt", "a_b.txt", "axb.txt", "Ünïcode.txt"})
        put(wxString::FromUTF8(name));
    ASSERT_TRUE(model.load(0));
    DocumentDO g = doc("gamma.txt");
    g.setDescription("The ALPHA report");
    DocumentDAOBase::update(g, TestFolderDb());
    // The description is written straight to the database, so refreshRows is needed before a
    // search can see it.
    ASSERT_TRUE(model.refreshRows({g.getId()}));
    const int tag = tagDocument(doc("Alpha.txt").getId(), "Work");
    tagDocument(doc("beta.txt").getId(), "Work");
    model.refreshRows({doc("Alpha.txt").getId(), doc("beta.txt").getId()});
    const int loads = model.loadCount();

    struct Case
    {
        const char* text;
        std::vector<const char*> rows;
    };
    // The expected lists are in name order: e.g. "a_b" before "Alpha" because '_' (0x5F) precedes
    // folded 'l' (0x6C), "100%" first since '1' (0x31) precedes letters, and "Ünïcode" last as
    // non-ASCII.
    const Case cases[] = {
        {"alpha", {"Alpha.txt", "gamma.txt"}}, // name or description, case ignored
        {"REPORT", {"gamma.txt"}},
        {"%", {"100%.txt"}},                   // "%" and "_" are characters, not wildcards
        {"a_b", {"a_b.txt"}},
        {"_", {"a_b.txt"}},
        {"üNÏ", {"Ünïcode.txt"}},
        {"zzz", {}},
        {"", {"100%.txt", "a_b.txt", "Alpha.txt", "axb.txt", "beta.txt", "gamma.txt", "Ünïcode.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        model.setSearch(wxString::FromUTF8(c.text));
        Names expected;
        for (const char* name : c.rows)
            expected.push_back(wxString::FromUTF8(name));
        EXPECT_EQ(expected, rowNames());
        // searchActive is true exactly when the search text is non-empty.
        EXPECT_EQ(*c.text != 0, model.searchActive());
    }

    // The search and the tag narrow together, and the search outlives a load.
    model.setSearch("a");
    model.setTag(tag);
    EXPECT_EQ((Names{"Alpha.txt", "beta.txt"}), rowNames());
    model.setSearch("alp");
    EXPECT_EQ((Names{"Alpha.txt"}), rowNames());
    EXPECT_EQ(loads, model.loadCount());
    // load(0) clears the tag filter but keeps the search "alp": "Alpha.txt" matches by name,
    // "gamma.txt" by its description "The ALPHA report".
    ASSERT_TRUE(model.load(0));
    EXPECT_EQ((Names{"Alpha.txt", "gamma.txt"}), rowNames());
}

TEST_F(FolderModelTest, IndexerHitsAddToNameAndDescriptionMatches)
{
    for (const char* name : {"report-2024.txt", "notes.txt", "other.txt", "minutes.txt", "plan.txt"})
        put(name);
    ASSERT_TRUE(model.load(0));
    DocumentDO n = doc("notes.txt");
    n.setDescription("quarterly report");
    DocumentDAOBase::update(n, TestFolderDb());
    model.refreshRows({n.getId()});

    // The indexer found minutes.txt here by its content, and other.txt in a subfolder only;
    // part of a name and a description still match as without it.
    model.setSearch("port", SearchNames{folder + "minutes.txt", folder + "sub/other.txt", "/elsewhere/plan.txt"});
    EXPECT_EQ((Names{"minutes.txt", "notes.txt", "report-2024.txt"}), rowNames());
    // An indexer that found nothing leaves the name and description matches.
    model.setSearch("port", SearchNames{});
    EXPECT_EQ((Names{"notes.txt", "report-2024.txt"}), rowNames());
}

TEST_F(FolderModelTest, SortByEachColumnBothWays)
{
    put("b", std::string(300, 'x'));
    put("Banana.pdf", std::string(10, 'x'));
    put("apple.txt", std::string(2000, 'x'));
    put("cherry.xyz", "");
    setModified("Banana.pdf", 1000000000);
    setModified("apple.txt", 1100000000);
    setModified("b", 1200000000);
    setModified("cherry.xyz", 1300000000);
    // Keys are extensions, with "" for the name without a dot. map::at throws on a key not listed,
    // so every extension used here must appear.
    const std::map<wxString, wxString> types = {{"", "Beta kind"}, {"pdf", "alpha kind"}, {"txt", "Alpha"}, {"xyz", ""}};
    // The test describer replaces the system type lookup, so the type order below rests only on
    // these texts.
    model.setTypeDescriber([&](const wxString& ext) { return types.at(ext); });
    ASSERT_TRUE(model.load(0));
    for (auto [name, description] : {std::pair<const char*, const char*>{"b", "Zeta"}, {"Banana.pdf", "alpha"}, {"cherry.xyz", "Beta"}}) {
        DocumentDO d = doc(name);
        d.setDescription(description);
        DocumentDAOBase::update(d, TestFolderDb());
    }
    tagDocument(doc("cherry.xyz").getId(), "b");
    tagDocument(doc("cherry.xyz").getId(), "a");
    tagDocument(doc("apple.txt").getId(), "Work");
    tagDocument(doc("Banana.pdf").getId(), "x");
    // A second load is needed because descriptions and tags were written straight to the database
    // after the first.
    ASSERT_TRUE(model.load(0));

    struct Case
    {
        int column;
        Names ascending;
    };
    // Sizes run 0, 10, 300, 2000 bytes and dates 1.0e9 to 1.3e9 seconds, each giving a distinct
    // ascending order. Text columns use the folded comparison shown in TextOrder.
    const Case cases[] = {
        {FolderModel::ColName, {"apple.txt", "b", "Banana.pdf", "cherry.xyz"}},       // a prefix sorts first
        {FolderModel::ColDescription, {"apple.txt", "Banana.pdf", "cherry.xyz", "b"}}, // "", alpha, Beta, Zeta
        {FolderModel::ColSize, {"cherry.xyz", "Banana.pdf", "b", "apple.txt"}},
        {FolderModel::ColType, {"cherry.xyz", "apple.txt", "Banana.pdf", "b"}},        // "", Alpha, alpha kind, Beta kind
        {FolderModel::ColDate, {"Banana.pdf", "apple.txt", "b", "cherry.xyz"}},
        {FolderModel::ColTags, {"b", "cherry.xyz", "apple.txt", "Banana.pdf"}},        // "", a,b, Work, x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        model.sort(c.column, true);
        EXPECT_EQ(c.ascending, rowNames());
        model.sort(c.column, false);
        // Descending must be the exact reverse of ascending for every column.
        EXPECT_EQ(Names(c.ascending.rbegin(), c.ascending.rend()), rowNames());
    }
}

// Names that begin alike for sixteen bytes and more, end within them, or differ only in case
// there still sort by their whole case-folded text.
TEST_F(FolderModelTest, NamesSortByWholeTextPastLongCommonBeginnings)
{
    const Names ascending = {"abcdefghijklmno",      // a prefix of all that follow
                             "abcdefghijklmno_",     // '_' before 'p'
                             "abcdefghijklmnop",     // sixteen bytes, the shortest of its kind
                             "abcdefghijklmnoP.txt", // '.' before 'a'
                             "ABCDEFGHIJKLMNOPa",
                             "Z",
                             "zz",
                             wxString::FromUTF8("\xc3\xa9t\xc3\xa9")}; // by its UTF-8 bytes, after ASCII
    // Files are written in reverse so that creation or directory order cannot produce the expected
    // order by chance.
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it)
        put(*it);
    ASSERT_TRUE(model.load(0));
    model.sort(FolderModel::ColName, true);
    EXPECT_EQ(ascending, rowNames());
    model.sort(FolderModel::ColName, false);
    EXPECT_EQ(Names(ascending.rbegin(), ascending.rend()), rowNames());
}

// All four files have the same size, so the size sort falls back to folded name order (a, B, c,
// d). Descending reverses the whole order, ties included.
TEST_F(FolderModelTest, EqualKeysKeepOneOrderAndDescendingIsItsReverse)
{
    for (const char* name : {"d.txt", "B.txt", "a.txt", "c.txt"})
        put(name, "same");
    ASSERT_TRUE(model.load(0));
    model.sort(FolderModel::ColSize, true);
    EXPECT_EQ((Names{"a.txt", "B.txt", "c.txt", "d.txt"}), rowNames());
    model.sort(FolderModel::ColSize, false);
    EXPECT_EQ((Names{"d.txt", "c.txt", "B.txt", "a.txt"}), rowNames());
}

TEST_F(FolderModelTest, ClickingHeadersAndReloadsKeepTheSort)
{
    put("a.txt", "1");
    put("b.txt", "22");
    ASSERT_TRUE(model.load(0));
    EXPECT_EQ(FolderModel::ColName, model.sortColumn());
    EXPECT_TRUE(model.sortAscending());

    // Clicking the current column flips its direction, and the call returns the column sorted
    // before the click.
    EXPECT_EQ(FolderModel::ColName, model.clickColumn(FolderModel::ColName));
    EXPECT_FALSE(model.sortAscending());
    EXPECT_EQ((Names{"b.txt", "a.txt"}), rowNames());

    // Clicking another column returns the old column (name) and sorts the new one ascending.
    EXPECT_EQ(FolderModel::ColName, model.clickColumn(FolderModel::ColSize));
    EXPECT_EQ(FolderModel::ColSize, model.sortColumn());
    EXPECT_TRUE(model.sortAscending());
    EXPECT_EQ((Names{"a.txt", "b.txt"}), rowNames());

    // A second click on size turns it descending, and the following load keeps both the column and
    // the direction.
    model.clickColumn(FolderModel::ColSize);
    ASSERT_TRUE(model.load(0));
    EXPECT_EQ(FolderModel::ColSize, model.sortColumn());
    EXPECT_FALSE(model.sortAscending());
    EXPECT_EQ((Names{"b.txt", "a.txt"}), rowNames());
}

TEST_F(FolderModelTest, RefreshRowsRereadsDescriptionAndTags)
{
    put("a.txt");
    put("b.txt");
    ASSERT_TRUE(model.load(0));
    const int a = doc("a.txt").getId();
    // Nothing has changed in the database yet, so refreshRows reports false.
    EXPECT_FALSE(model.refreshRows({a}));

    DocumentDO d = DocumentDAOBase::findByPrimaryKey(a, TestFolderDb());
    d.setDescription("described");
    DocumentDAOBase::update(d, TestFolderDb());
    tagDocument(a, "Work");
    // The unknown id 9999 is ignored, and the result is still true because the row of "a.txt"
    // changed.
    EXPECT_TRUE(model.refreshRows({a, 9999}));
    EXPECT_EQ("described", row("a.txt")->description());
    EXPECT_EQ("Work", row("a.txt")->tags());
    // findRow gives the document's position in the shown rows, or -1 when no row has that id.
    EXPECT_EQ(model.findRow(a), 0);
    EXPECT_EQ(-1, model.findRow(9999));
}

TEST_F(FolderModelTest, LongestTextsPerColumn)
{
    put("a.txt", std::string(2000, 'x'));
    put("longer name.txt", "12");
    ASSERT_TRUE(model.load(0));
    const auto longest = model.longestTexts();
    EXPECT_EQ("longer name.txt", longest[FolderModel::ColName]);
    EXPECT_EQ("", longest[FolderModel::ColDescription]);
    // 2000 bytes is 2000 / 1024 ≈ 1.95, shown as "2.0 kB", which is longer than "2 B" for the
    // other file.
    EXPECT_EQ("2.0 kB", longest[FolderModel::ColSize]);

    // Columns keep their widths while a search narrows the list...
    model.setSearch("a.txt");
    ASSERT_EQ(1, model.fileCount());
    EXPECT_EQ("longer name.txt", model.longestTexts()[FolderModel::ColName]);
    // ...and follow an edit of a row, shown or not.
    DocumentDO d = doc("longer name.txt");
    d.setDescription("now described");
    DocumentDAOBase::update(d, TestFolderDb());
    // The row edited here is hidden by the search, yet its new description becomes the column's
    // longest text.
    ASSERT_TRUE(model.refreshRows({d.getId()}));
    EXPECT_EQ("now described", model.longestTexts()[FolderModel::ColDescription]);
}

TEST(ListFormat, SizeText)
{
    struct Case
    {
        std::uint64_t bytes;
        const char* text;
    };
    // Each unit is 1024 times the previous one, with one decimal. 1048575 / 1024 = 1023.999 rounds
    // to "1024.0 kB" without moving up to MB. TB is the largest unit, so 1024 TB stays in TB.
    const Case cases[] = {
        {0, "0 bytes"},
        {1, "1 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1.0 kB"},
        {1536, "1.5 kB"},
        {1048575, "1024.0 kB"},
        {1048576, "1.0 MB"},
        {1610612736, "1.5 GB"},
        {2748779069440ull, "2.5 TB"},
        {1125899906842624ull, "1024.0 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, formatListSize(c.bytes)) << c.bytes;
}

TEST(ListFormat, DateTextInTheUsForm)
{
    const wxDateTime::Country before = wxDateTime::GetCountry();
    wxDateTime::SetCountry(wxDateTime::USA);
    wxString am, pm;
    // AM and PM are read from the toolkit so the expected texts use whatever markers the current
    // locale gives.
    wxDateTime::GetAmPmStrings(&am, &pm);
    struct Case
    {
        wxDateTime when;
        wxString text;
    };
    const Case cases[] = {
        {wxDateTime(7, wxDateTime::Mar, 2007, 21, 5), "3/7/2007 9:05 " + pm},
        {wxDateTime(15, wxDateTime::Jun, 2021, 12, 30), "6/15/2021 12:30 " + pm},
        {wxDateTime(15, wxDateTime::Jun, 2021, 0, 30), "6/15/2021 12:30 " + am},
        {wxDateTime(1, wxDateTime::Jan, 2000, 11, 59, 59), "1/1/2000 11:59 " + am},
        {wxDateTime(31, wxDateTime::Dec, 1999, 13, 0), "12/31/1999 1:00 " + pm},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, formatListDate(c.when));
    // An invalid (default-constructed) date formats as an empty string.
    EXPECT_EQ("", formatListDate(wxDateTime()));

    // The C library's locale decides the form (tests/i18n has the others), not the toolkit's
    // country setting.
    wxDateTime::SetCountry(wxDateTime::UK);
    const wxDateTime when(7, wxDateTime::Mar, 2007, 21, 5);
    EXPECT_EQ("3/7/2007 9:05 " + pm, formatListDate(when));
    // The country is restored even after a failed EXPECT, since EXPECT does not leave the test.
    wxDateTime::SetCountry(before);
}

TEST(ListFormat, FileExtension)
{
    struct Case
    {
        const char* path;
        const char* extension;
    };
    // Only the last dot in the final path component counts, and a dot that begins the name or ends
    // it gives no extension.
    const Case cases[] = {
        {"/f/report.xyz", "xyz"},
        {"/f/archive.tar.gz", "gz"},
        {"/f/README", ""},    // no dot, no extension
        {"/f/groceries", ""},
        {"/f/Photo.JPG", "JPG"},
        {"/f/name.", ""},
        {"/f/.bashrc", ""},   // the dot begins a hidden file's name
        {"/f/.notes.txt", "txt"},
        {"/my.folder/README", ""}, // dots of the folder do not count
        {"plain.txt", "txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.extension, fileExtension(c.path)) << c.path;
}

TEST(ListFormat, StatusText)
{
    EXPECT_EQ("0 files", statusText(0));
    EXPECT_EQ("1 file", statusText(1));
    EXPECT_EQ("37 files", statusText(37));
}

TEST(ListFormat, TextOrder)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"apple", "Apple", 0},
        {"apple", "BANANA", -1},
        {"B", "banana", -1},   // a prefix sorts first
        {"", "a", -1},
        {"a_b", "aZ", -1},     // '_' (0x5F) before 'z' (0x7A) once Z is folded
        {"Z", "[", 1},         // folded 'z' (0x7A) after '[' (0x5B)
        {"zebra", "\xc3\xa9t\xc3\xa9", -1}, // non-ASCII sorts by its UTF-8 bytes, after ASCII
        {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9", -1}, // only ASCII letters are folded
        {"\xef\xbf\xbd", "\xf0\x9f\x98\x80", -1},           // U+FFFD before U+1F600: code points
    };
    for (const Case& c : cases) {
        const wxString a = wxString::FromUTF8(c.a);
        const wxString b = wxString::FromUTF8(c.b);
        const int r = compareListText(a, b);
        // Only the sign of the comparison is checked, folded to -1, 0 or 1.
        EXPECT_EQ(c.sign, (r > 0) - (r < 0)) << c.a << " vs " << c.b;
        // The rows compare their texts as they hold them, in the same order.
        const int held = compareHeldText(heldBytes(a), heldBytes(b));
        EXPECT_EQ(c.sign, (held > 0) - (held < 0)) << c.a << " vs " << c.b << " as held";
    }
}

TEST(ListRows, TextsComeBackAsTheyWereGiven)
{
    // Names from disk carry undecodable bytes as U+100000..U+1000FF; a text from the database
    // may hold a lone surrogate. Each must come back unchanged, or the row would name
    // another file.
    wxString surrogate = "half ";
    // 0xD800 is a high surrogate with no partner, appended as a single raw character.
    surrogate.append(1, static_cast<wchar_t>(0xD800));
    const wxString texts[] = {
        "",
        "plain.txt",
        wxString::FromUTF8("R\xc3\xa9sum\xc3\xa9 \xe2\x82\xac.pdf"),
        wxString::FromUTF8("\xf0\x9f\x98\x80 smile"),
        wxString(L"raw\U00100080byte"),
        surrogate,
    };
    RowTexts store;
    std::vector<ListData> rows(WXSIZEOF(texts));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].setTexts(store, texts[i], texts[WXSIZEOF(texts) - 1 - i]);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(texts[i], rows[i].name()) << i;
        // nameLength must equal the wxString length of the name as given, even for the surrogate
        // and the undecodable-byte characters.
        EXPECT_EQ(texts[i].length(), rows[i].nameLength()) << i;
        EXPECT_EQ(texts[WXSIZEOF(texts) - 1 - i], rows[i].description()) << i;
    }
}

TEST(ListRows, ReplacedTextsAreLetGoWithoutTouchingTheRows)
{
    RowTexts store;
    std::vector<ListData> rows(3);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].setTexts(store, wxString::Format("file%zu.txt", i), "");
    // A long life of renames: far more bytes replaced than in use.
    for (int round = 0; round < 2000; ++round)
        rows[1].setName(store, wxString::Format("renamed %d %s.txt", round, wxString('x', 200)));
    rows[2].setDescription(store, wxString::FromUTF8("d\xc3\xa9" "crit"));
    EXPECT_GT(store.unusedBytes(), store.usedBytes());
    // compact receives the rows so it can rewrite their references as it drops unused bytes.
    // Afterwards every row still reads its latest name and description.
    store.compact(rows);
    EXPECT_EQ(0u, store.unusedBytes());
    EXPECT_EQ("file0.txt", rows[0].name());
    EXPECT_EQ(wxString::Format("renamed 1999 %s.txt", wxString('x', 200)), rows[1].name());
    EXPECT_EQ("file2.txt", rows[2].name());
    EXPECT_EQ(wxString::FromUTF8("d\xc3\xa9" "crit"), rows[2].description());
}

} // namespace

namespace {

TEST(ListRows, ChangeTimesAreFoundByDocumentAndTheFirstGivenCounts)
{
    ChangeTimes times;
    // Id 40 is added twice, first with time 4. Negative ids are accepted like any other.
    for (const auto& [id, time] : std::vector<std::pair<int, std::int64_t>>{{40, 4}, {7, 1}, {40, 9}, {-3, 2}, {12, 3}})
        times.add(id, time);
    // sort must come before find. The duplicate keeps only its first time, leaving four entries.
    times.sort();
    EXPECT_EQ(4u, times.size());
    for (const auto& [id, time] : std::vector<std::pair<int, std::int64_t>>{{40, 4}, {7, 1}, {-3, 2}, {12, 3}}) {
        ASSERT_TRUE(times.find(id)) << id;
        EXPECT_EQ(time, *times.find(id)) << id;
    }
    // Ids next to stored ones (8, 41, -4) and 0 are all absent, so find returns an empty result
    // for them.
    for (int missing : {0, 8, 41, -4})
        EXPECT_FALSE(times.find(missing)) << missing;
}

} // namespace
