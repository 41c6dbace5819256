// The indexer's part of a search in the background: only the newest query's answer is
// delivered, on the owner's thread, and never after the owner cancelled it or went away.
#include "search/IndexerQueries.h"

#include "tests/support/HeldSearch.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The owner's thread: what is posted waits here until run.
struct Posted
{
    std::vector<std::function<void()>> work;
    IndexerQueries::Post post()
    {
        return [this](std::function<void()> f) { work.push_back(std::move(f)); };
    }
    void run()
    {
        auto now = std::move(work);
        work.clear();
        for (auto& f : now)
            f();
    }
};

TEST(IndexerQueries, ANewerQueryCancelsTheOlderOneWhoseAnswerIsDropped)
{
    std::vector<HeldSearch::Query> asked;
    HeldSearch indexer(&asked);
    Posted owner;
    std::vector<wxString> delivered;
    IndexerQueries queries(owner.post());
    auto keep = [&](SearchResult r) { delivered.push_back(r ? *r->begin() : "none"); };

    queries.start(indexer, "re", "/f/", keep);
    queries.start(indexer, "rep", "/f/", keep);
    ASSERT_EQ(2u, asked.size());
    EXPECT_TRUE(asked[0].cancel->load()) << "the indexer is told to stop the older query";
    EXPECT_FALSE(asked[1].cancel->load());

    // The older answer comes late, after the newer one: only the newer one is delivered.
    asked[1].answer("/f/b");
    asked[0].answer("/f/a");
    EXPECT_TRUE(delivered.empty()) << "answers wait for the owner's thread";
    owner.run();
    EXPECT_EQ((std::vector<wxString>{"/f/b"}), delivered);
    EXPECT_FALSE(queries.pending());

    // An answer already posted when a newer keystroke comes is dropped too.
    queries.start(indexer, "repo", "/f/", keep);
    asked[2].answer("/f/c");
    queries.start(indexer, "repor", "/f/", keep);
    owner.run();
    EXPECT_EQ(1u, delivered.size());

    // cancel() (the search box emptied) and the owner's end drop what is on its way.
    queries.cancel();
    asked[3].answer("/f/d");
    owner.run();
    EXPECT_EQ(1u, delivered.size());
    {
        IndexerQueries gone(owner.post());
        gone.start(indexer, "x", "/f/", keep);
        asked[4].answer("/f/e");
    }
    owner.run();
    EXPECT_EQ(1u, delivered.size());
}

} // namespace
