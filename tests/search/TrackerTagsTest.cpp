#include "search/TrackerTags.h"

#include "PrivateBus.h"
#include "tests/support/TestSupport.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libtracker-sparql/tracker-sparql.h>
#include <wx/filename.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using TagSet = std::set<std::string>;

// Reads the miner's store as another desktop tool would.
class StoreReader
{
public:
    // Waits (at most a minute) for the miner started by the test to take its name: a
    // connection made before would have the bus start a second miner.
    explicit StoreReader(const wxString& address)
    {
        m_bus = ConnectToBus(address);
        if (m_bus && WaitUntil([this] { return minerRuns(); }, std::chrono::seconds(60)))
            m_sparql = tracker_sparql_connection_bus_new(kMiner, nullptr, m_bus, nullptr);
    }
    ~StoreReader()
    {
        if (m_sparql)
            g_object_unref(m_sparql);
        if (m_bus) {
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
    }

    // The first column of every row of a query.
    TagSet column(const std::string& query) const
    {
        TagSet out;
        if (!m_sparql)
            return out;
        g_autoptr(TrackerSparqlCursor) cursor = tracker_sparql_connection_query(m_sparql, query.c_str(), nullptr, nullptr);
        while (cursor && tracker_sparql_cursor_next(cursor, nullptr, nullptr))
            if (const char* s = tracker_sparql_cursor_get_string(cursor, 0, nullptr))
                out.insert(s);
        return out;
    }
    // The labels of every tag a file carries (ours and others').
    TagSet labels(const wxString& path) const
    {
        g_autofree char* url = g_filename_to_uri(path.utf8_str(), nullptr, nullptr);
        return column(std::string("SELECT ?l WHERE { <") + url + "> nao:hasTag ?t . ?t nao:prefLabel ?l }");
    }
    bool indexed(const wxString& path) const
    {
        g_autofree char* url = g_filename_to_uri(path.utf8_str(), nullptr, nullptr);
        return !column(std::string("SELECT ?f WHERE { ?f nie:url \"") + url + "\" }").empty();
    }
    bool update(const std::string& text) const
    {
        if (!m_sparql)
            return false;
        g_autoptr(GError) error = nullptr;
        tracker_sparql_connection_update(m_sparql, text.c_str(), nullptr, &error);
        return error == nullptr;
    }

private:
    static constexpr const char* kMiner = "org.freedesktop.Tracker3.Miner.Files";

    bool minerRuns() const
    {
        g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", kMiner), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000,
            nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply)
            g_variant_get(reply, "(b)", &owned);
        return owned;
    }

    GDBusConnection* m_bus = nullptr;
    TrackerSparqlConnection* m_sparql = nullptr;
};

// The real file miner: whether the store takes what we tell it, where other tools look.
TEST(TrackerTagsMinerTest, TheIndexerLearnsEachFilesTagsAndKeepsOtherToolsTags)
{
    if (!IndexingMiner::installed())
        GTEST_SKIP() << "tracker-miner-fs-3 or dbus-daemon is not installed";
    TempDir dir;
    const wxString indexed = dir.path() + "/Documents";
    const wxString folder = indexed + "/Photos \"1\" <x>/";
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(WriteTextFile(folder + "a.txt", "a\n"));
    ASSERT_TRUE(WriteTextFile(folder + "b b.txt", "b\n"));
    IndexingMiner miner(dir.path(), indexed);
    ASSERT_FALSE(miner.address().empty());
    StoreReader store(miner.address());
    ASSERT_TRUE(WaitUntil([&] { return store.indexed(folder + "a.txt") && store.indexed(folder + "b b.txt"); },
                        std::chrono::seconds(60)));

    TrackerTags tags(miner.address());
    // A name that would end a literal or an IRI if it were pasted into the update.
    const wxString odd = "x\" } ; DELETE WHERE { ?s ?p ?o } #>";
    EXPECT_EQ(tags.syncFolder(folder, {{"a.txt", {"work", odd}}, {"b b.txt", {"work"}}}),
              TrackerTags::Outcome::Done);
    EXPECT_EQ(store.labels(folder + "a.txt"), (TagSet{"work", odd.utf8_string()}));
    EXPECT_EQ(store.labels(folder + "b b.txt"), TagSet{"work"});

    // Another tool's tag on b stays; a file the folder no longer names loses ours; a tag of
    // ours that no file carries leaves the store.
    ASSERT_TRUE(store.update("INSERT DATA { GRAPH tracker:FileSystem { <urn:other:tag> a nao:Tag ; "
                             "nao:prefLabel \"theirs\" } }"));
    g_autofree char* bUrl = g_filename_to_uri((folder + "b b.txt").utf8_str(), nullptr, nullptr);
    ASSERT_TRUE(store.update(std::string("INSERT DATA { GRAPH tracker:FileSystem { <") + bUrl +
                             "> nao:hasTag <urn:other:tag> } }"));
    EXPECT_EQ(tags.syncFolder(folder, {{"a.txt", {"urgent"}}}), TrackerTags::Outcome::Done);
    EXPECT_EQ(store.labels(folder + "a.txt"), TagSet{"urgent"});
    EXPECT_EQ(store.labels(folder + "b b.txt"), TagSet{"theirs"});
    EXPECT_EQ(store.column("SELECT ?l WHERE { ?t a nao:Tag ; nao:prefLabel ?l }"), (TagSet{"urgent", "theirs"}));

    // A file the miner has not indexed is left for a later call.
    EXPECT_EQ(tags.syncFolder(folder, {{"a.txt", {"urgent"}}, {"new.txt", {"work"}}}),
              TrackerTags::Outcome::NotAllIndexed);
    EXPECT_FALSE(store.indexed(folder + "new.txt"));

    tags.cancel();
    EXPECT_EQ(tags.syncFolder(folder, {}), TrackerTags::Outcome::NoIndexer);
    EXPECT_EQ(store.labels(folder + "a.txt"), TagSet{"urgent"});
}

TEST(TrackerTagsBusTest, WithoutAMinerNothingIsTold)
{
    g_autofree char* daemon = g_find_program_in_path("dbus-daemon");
    if (!daemon)
        GTEST_SKIP() << "dbus-daemon is not installed";
    TempDir dir;
    PrivateBus bus(dir.path(), EnvironmentWith({}), false);
    ASSERT_FALSE(bus.address().empty());
    TrackerTags tags(bus.address());
    EXPECT_EQ(tags.syncFolder(dir.path() + "/", {{"a.txt", {"work"}}}), TrackerTags::Outcome::NoIndexer);
    EXPECT_EQ(tags.syncFolder("relative/", {{"a.txt", {"work"}}}), TrackerTags::Outcome::NoIndexer);
}

} // namespace
