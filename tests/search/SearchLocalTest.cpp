/*
 * Tests the database search over a folder database made fresh in a temporary directory, and the
 * start-up and per-search choice between a desktop search and that database search. The fixture
 * points the test folder at a new Folder.db, creates its tables and inserts seven documents whose
 * names and descriptions match the cases in different ways. ReportRecorder collects error reports,
 * so a test can expect none or exactly one. The provider tests use FixedSearch, whose availability
 * is fixed or read through a pointer at each call.
 */
#include "search/SearchLocal.h"
#include "search/SearchProvider.h"

#include "storage/Bootstrap.h"
#include "storage/DocumentDAOBase.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class SearchLocalTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Redirects the test folder's database to a file inside m_dir before the tables are
        // created in it; TearDown undoes the redirection.
        UseTestFolder(TestFolder().folderPath, m_dir.file("Folder.db"));
        createFolderDatabase(TestFolderDb());
        const std::pair<const char*, const char*> docs[] = {
            {"Report.doc", ""},
            {"minutes.txt", "Quarterly report draft"},
            {"Reports and report notes.txt", "the report"},
            {"O'Brien letter.txt", ""},
            {"budget.ods", "figures"},
            {"50% off.txt", ""},
            {"Résumé.pdf", "CV"},
        };
        for (const auto& [name, description] : docs) {
            // Each document gets a name and a description; the other fields are left empty or
            // zero.
            DocumentDO doc(0, wxString::FromUTF8(name), wxString::FromUTF8(description), "");
            DocumentDAOBase::insert(doc, TestFolderDb());
        }
    }
    void TearDown() override { UseTestFolder(TestFolder().folderPath, wxString()); }

    TempDir m_dir;
    ReportRecorder m_reports;
};

TEST_F(SearchLocalTest, FindsByNameOrDescriptionIgnoringAsciiCase)
{
    struct Case
    {
        const char* text;
        SearchNames expected;
    };
    // REPORT finds Report.doc by name, minutes.txt by description, and the third document by both,
    // listed once; keys are lowercased, as in report.doc.
    const Case cases[] = {
        // Name match, description match, and one document matching both ways, once.
        {"REPORT", {"report.doc", "minutes.txt", "reports and report notes.txt"}},
        {"o'brien", {"o'brien letter.txt"}},
        {"FIGURES", {"budget.ods"}},
        // Keys are made by nameKey, as the listing makes its own; "%" is a LIKE wildcard.
        {"sum", {Search::nameKey(wxString::FromUTF8("Résumé.pdf"))}},
        {"50%", {"50% off.txt"}},
        {"no such thing", {}},
    };
    SearchLocal local(TestFolderDb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SearchResult result = local.search(wxString::FromUTF8(c.text), "/unused/");
        ASSERT_TRUE(result.has_value()) << "the database search always answers";
        EXPECT_EQ(*result, c.expected);
    }
    EXPECT_TRUE(m_reports.texts().empty());
}

TEST_F(SearchLocalTest, BrokenDatabaseIsReportedAndYieldsNothing)
{
    {
        wxSQLite3Database db;
        db.Open(TestFolderDb());
        // Dropping the table makes the query fail, which must give an empty answer and exactly one
        // report naming the failing call.
        db.ExecuteUpdate("DROP TABLE document");
    }
    const SearchResult result = SearchLocal(TestFolderDb()).search("report", "/unused/");
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->empty());
    ASSERT_EQ(m_reports.texts().size(), 1u);
    EXPECT_TRUE(m_reports.texts()[0].EndsWith(" on DocumentDAOBase::search")) << m_reports.texts()[0];
}

// A stand-in desktop search, to see the start-up choice without a desktop indexer.
class FixedSearch : public Search
{
public:
    // With runs given, each isAvailable call reads *runs, so the test can switch the indexer on or
    // off after creation; otherwise availability is fixed.
    explicit FixedSearch(bool available, bool* runs = nullptr) : m_available(available), m_runs(runs) {}
    bool isAvailable() override { return m_runs ? *m_runs : m_available; }
    SearchResult search(const wxString&, const wxString&) override { return SearchNames{"desktop"}; }

private:
    bool m_available;
    bool* m_runs;
};

TEST(SearchProviderTest, DesktopSearchServesOnlyWhenAvailable)
{
    // Before any provider is created, there is none.
    EXPECT_EQ(getSearchProvider(), nullptr);

    createSearchProvider(std::make_unique<FixedSearch>(true));
    ASSERT_NE(dynamic_cast<FixedSearch*>(getSearchProvider()), nullptr);

    // An unavailable desktop search at creation leaves the database search in force, as does no
    // desktop search at all.
    createSearchProvider(std::make_unique<FixedSearch>(false));
    EXPECT_NE(dynamic_cast<SearchLocal*>(getSearchProvider()), nullptr);

    createSearchProvider(nullptr);
    EXPECT_NE(dynamic_cast<SearchLocal*>(getSearchProvider()), nullptr);

    deleteSearchProvider();
    EXPECT_EQ(getSearchProvider(), nullptr);
}

TEST(SearchProviderTest, EachSearchAsksWhetherTheIndexerRuns)
{
    // Availability is asked again at every beginSearch, not only at creation: the database search
    // serves while runs is false, the desktop one while it is true, and after deleteSearchProvider
    // there is nothing to begin.
    bool runs = false;
    createSearchProvider(std::make_unique<FixedSearch>(false, &runs));
    EXPECT_NE(dynamic_cast<SearchLocal*>(beginSearch()), nullptr);
    EXPECT_TRUE(beginSearch()->matchesInMemory());
    runs = true; // started after the program
    EXPECT_NE(dynamic_cast<FixedSearch*>(beginSearch()), nullptr);
    EXPECT_EQ(beginSearch(), getSearchProvider());
    runs = false; // and stopped again
    EXPECT_NE(dynamic_cast<SearchLocal*>(beginSearch()), nullptr);
    deleteSearchProvider();
    EXPECT_EQ(beginSearch(), nullptr);
}

} // namespace
