#include "search/SearchLocal.h"
#include "search/SearchProvider.h"
#include "search/SearchTracker.h"

#include "PrivateBus.h"
#include "TrackerTestStore.h"
#include "tests/support/TestSupport.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

// The indexer names files by full path; most cases here look at the names alone.
SearchResult namesOf(const SearchResult& result)
{
    if (!result)
        return result;
    SearchNames names;
    for (const wxString& path : *result)
        names.insert(Search::nameKey(path.AfterLast('/')));
    return names;
}

using Clock = std::chrono::steady_clock;

const char kMinerName[] = "org.freedesktop.Tracker3.Miner.Files";

TEST(SearchTrackerUrlTest, FolderUrlIsAnEscapedPrefixEndingWithSlash)
{
    struct Case
    {
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"/tmp/a b#c/", "file:///tmp/a%20b%23c/"},
        {"/tmp/x", "file:///tmp/x/"},
        {"/tmp/it's {x}/", "file:///tmp/it's%20%7Bx%7D/"},
        {"relative/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchTracker::folderUrl(c.path), c.url) << c.path;
}

// Files the way the miner records them, under a folder whose path holds every character that
// could upset a query or a URL, next to a sibling whose path merely starts the same way.
class SearchTrackerStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = m_dir.path() + "/it's {my} \"folder\" #1/";
        const wxString sibling = m_dir.path() + "/it's {my} \"folder\" #10/";
        ASSERT_TRUE(m_store.connection());
        ASSERT_TRUE(m_store.add({
            {m_folder + "Report.doc", ""},
            {m_folder + "notes.txt", "quarterly budget figures"},
            {m_folder + "sub/deep.txt", "budget"},
            {m_folder + "O'Brien {draft}.txt", "he said \"hello\" and left"},
            {sibling + "budget.txt", "budget"},
            {m_dir.path() + "/other/budget report.txt", "budget"},
        }));
        m_search = SearchTracker::forConnection(m_store.connection(), 5000);
    }

    TempDir m_dir;
    wxString m_folder;
    TrackerTestStore m_store;
    std::unique_ptr<SearchTracker> m_search;
};

TEST_F(SearchTrackerStoreTest, MatchesNamesAndContentUnderTheFolderOnly)
{
    struct Case
    {
        const char* text;
        SearchNames expected;
    };
    const Case cases[] = {
        {"report", {"report.doc"}},
        {"REPORT", {"report.doc"}},
        // Content only; a subfolder's file counts, the sibling and the other folder do not.
        {"budget", {"notes.txt", "deep.txt"}},
        {"o'brien", {"o'brien {draft}.txt"}},
        {"\"hello\"", {"o'brien {draft}.txt"}},
        {"{draft}", {"o'brien {draft}.txt"}},
        // Query syntax in the text is only text.
        {"x } UNION { ?f a nfo:FileDataObject }", {}},
        {"') } #", {}},
        {"nothing like it", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SearchResult result = m_search->search(wxString::FromUTF8(c.text), m_folder);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*namesOf(result), c.expected);
    }
}

TEST_F(SearchTrackerStoreTest, QuerySyntaxInTheFolderPathIsOnlyPath)
{
    EXPECT_EQ(namesOf(m_search->search("budget", m_dir.path() + "/\") } #/")), SearchNames{});
    // Without the folder's own trailing slash the sibling still stays out.
    EXPECT_EQ(namesOf(m_search->search("budget", m_folder.BeforeLast('/'))),
              (SearchNames{"notes.txt", "deep.txt"}));
}

// An indexer that answers but cannot run our query (here: a store without the file
// vocabulary): the search has no answer, so the list shows every file.
TEST(SearchTrackerFailureTest, AQueryThatFailsGivesNoAnswer)
{
    TempDir dir;
    ASSERT_TRUE(WriteTextFile(dir.file("10-example.ontology"),
                              "@prefix nrl: <http://tracker.api.gnome.org/ontology/v3/nrl#> .\n"
                              "@prefix ex: <http://example.org/ns#> .\n"
                              "ex: a nrl:Namespace, nrl:Ontology ; nrl:prefix \"ex\" ;\n"
                              "    nrl:lastModified \"2024-01-01T00:00:00Z\" .\n"));
    TrackerTestStore store(dir.path());
    ASSERT_TRUE(store.connection());
    auto tracker = SearchTracker::forConnection(store.connection(), 5000);
    EXPECT_TRUE(tracker->isAvailable());
    EXPECT_EQ(tracker->search("budget", dir.path() + "/"), std::nullopt);
}

TEST_F(SearchTrackerStoreTest, AvailableButARelativeFolderCannotBeSearched)
{
    EXPECT_TRUE(m_search->isAvailable());
    EXPECT_EQ(m_search->search("budget", "relative/folder/"), std::nullopt);
}

TEST(SearchTrackerManyTest, EveryMatchIsReturned)
{
    TempDir dir;
    const wxString folder = dir.path() + "/many/";
    std::vector<TrackerTestStore::File> files;
    SearchNames expected;
    for (int i = 1; i <= 30; ++i) {
        const wxString name = wxString::Format("Match %02d.txt", i);
        files.push_back({folder + name, i <= 25 ? "the needle is here" : "only hay"});
        if (i <= 25)
            expected.insert(Search::nameKey(name));
    }
    TrackerTestStore store;
    ASSERT_TRUE(store.add(files));
    const SearchResult result = SearchTracker::forConnection(store.connection(), 5000)->search("needle", folder);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), 25u);
    EXPECT_EQ(*namesOf(result), expected);
    EXPECT_EQ(1u, result->count(folder + "Match 01.txt")) << "by full path, letter case kept";
}

bool HaveProgram(const char* name)
{
    g_autofree char* found = g_find_program_in_path(name);
    return found != nullptr;
}

// A client of the private bus that owns the miner's name and never answers a call: an
// indexer that hangs.
class HungMiner
{
public:
    explicit HungMiner(const wxString& address)
    {
        m_connection = ConnectToBus(address);
        if (!m_connection)
            return;
        g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", kMinerName, 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        guint32 result = 0;
        if (reply)
            g_variant_get(reply, "(u)", &result);
        m_owned = result == 1; // primary owner
        g_dbus_connection_add_filter(m_connection, &HungMiner::swallowCalls, nullptr, nullptr);
    }
    ~HungMiner()
    {
        if (m_connection) {
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
    }
    bool owned() const { return m_owned; }

private:
    static GDBusMessage* swallowCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer)
    {
        if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            g_object_unref(message);
            return nullptr;
        }
        return message;
    }

    GDBusConnection* m_connection = nullptr;
    bool m_owned = false;
};

class SearchTrackerBusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveProgram("dbus-daemon"))
            GTEST_SKIP() << "dbus-daemon is not installed";
        m_bus = std::make_unique<PrivateBus>(m_dir.path(), EnvironmentWith({}), false);
        ASSERT_FALSE(m_bus->address().empty());
    }

    TempDir m_dir;
    std::unique_ptr<PrivateBus> m_bus;
};

TEST_F(SearchTrackerBusTest, WithoutAMinerTheDatabaseSearchIsChosen)
{
    SearchTracker tracker(m_bus->address());
    EXPECT_FALSE(tracker.isAvailable());
    EXPECT_EQ(tracker.search("report", m_dir.path() + "/"), std::nullopt);

    createSearchProvider(std::make_unique<SearchTracker>(m_bus->address()));
    EXPECT_NE(dynamic_cast<SearchLocal*>(getSearchProvider()), nullptr);
    deleteSearchProvider();
}

TEST_F(SearchTrackerBusTest, ABusThatIsGoneIsNotAvailable)
{
    SearchTracker tracker("unix:path=" + m_dir.path() + "/no-such-socket");
    EXPECT_FALSE(tracker.isAvailable());
    EXPECT_EQ(tracker.search("report", m_dir.path() + "/"), std::nullopt);
}

// The bound is what matters here, not the speed: a miner that never answers must not keep the
// window waiting much past the provider's timeout.
TEST_F(SearchTrackerBusTest, AHungMinerCostsNoMoreThanTheTimeout)
{
    HungMiner miner(m_bus->address());
    ASSERT_TRUE(miner.owned());
    SearchTracker tracker(m_bus->address(), 200);

    auto start = Clock::now();
    EXPECT_FALSE(tracker.isAvailable());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));

    start = Clock::now();
    EXPECT_EQ(tracker.search("report", m_dir.path() + "/"), std::nullopt);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

// A query in the background waits for no timeout once it is cancelled (a newer keystroke):
// its answer, no value, comes at once, while the hung call is left to end by itself.
TEST_F(SearchTrackerBusTest, ACancelledBackgroundQueryAnswersAtOnce)
{
    HungMiner miner(m_bus->address());
    ASSERT_TRUE(miner.owned());
    SearchTracker tracker(m_bus->address(), 20000);
    auto promise = std::make_shared<std::promise<SearchResult>>();
    std::future<SearchResult> answer = promise->get_future();
    const SearchCancel cancel = std::make_shared<std::atomic<bool>>(false);
    tracker.searchInBackground("report", m_dir.path() + "/", cancel,
                               [promise](SearchResult r) { promise->set_value(std::move(r)); });
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "still waiting";
    const auto start = Clock::now();
    cancel->store(true);
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(answer.get(), std::nullopt);
}

TEST_F(SearchTrackerStoreTest, ABackgroundQueryAnswersAsTheDirectOneUnlessCancelledFirst)
{
    auto ask = [&](bool cancelled) {
        std::promise<SearchResult> promise;
        std::future<SearchResult> answer = promise.get_future();
        m_search->searchInBackground("budget", m_folder, std::make_shared<std::atomic<bool>>(cancelled),
                                     [&promise](SearchResult r) { promise.set_value(std::move(r)); });
        EXPECT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return answer.get();
    };
    EXPECT_EQ(namesOf(ask(false)), (SearchNames{"notes.txt", "deep.txt"}));
    EXPECT_EQ(ask(true), std::nullopt);
}

// The real file miner on a bus of our own, indexing a temporary folder: the one check that
// our query shape, URLs and bus handling agree with what the indexer really stores.
TEST(SearchTrackerMinerTest, FindsWhatTheRealMinerIndexed)
{
    if (!IndexingMiner::installed())
        GTEST_SKIP() << "tracker-miner-fs-3 or dbus-daemon is not installed";

    TempDir dir;
    const wxString indexed = dir.path() + "/Documents";
    const wxString folder = indexed + "/it's my folder #1/";
    ASSERT_TRUE(wxFileName::Mkdir(folder + "sub", 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(indexed + "/elsewhere", 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(WriteTextFile(folder + "Report.txt", "x\n"));
    ASSERT_TRUE(WriteTextFile(folder + "notes.txt", "quarterly budget figures\n"));
    ASSERT_TRUE(WriteTextFile(folder + "sub/deep.txt", "budget\n"));
    ASSERT_TRUE(WriteTextFile(indexed + "/elsewhere/budget.txt", "budget\n"));
    IndexingMiner miner(dir.path(), indexed);
    ASSERT_FALSE(miner.address().empty());

    SearchTracker tracker(miner.address(), 5000);
    const SearchNames budget{"notes.txt", "deep.txt"};
    SearchResult found;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        found = namesOf(tracker.search("budget", folder));
        if (found == budget)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_EQ(found, budget) << "content of the folder and its subfolder, nothing from elsewhere";
    EXPECT_TRUE(tracker.isAvailable());
    EXPECT_EQ(namesOf(tracker.search("report", folder)), SearchNames{"report.txt"});
    EXPECT_EQ(namesOf(tracker.search("it's", folder)), SearchNames{}) << "matches names, not the folder";
}

} // namespace
