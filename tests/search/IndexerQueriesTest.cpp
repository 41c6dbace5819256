// The indexer's part of a search in the background: only the newest query's answer is
// delivered, on the owner's thread, and never after the owner cancelled it or went away.
#include "search/IndexerQueries.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// An indexer whose answers the test gives, each on a thread of its own, as a real one would.
class HeldSearch : public Search
{
public:
    struct Query
    {
        wxString text;
        SearchCancel cancel;
        std::function<void(SearchResult)> answered;
    };
    bool isAvailable() override { return true; }
    SearchResult search(const wxString&, const wxString&) override { return std::nullopt; }
    void searchInBackground(const wxString& text, const wxString&, SearchCancel cancel,
                            std::function<void(SearchResult)> answered) override
    {
        queries.push_back(Query{text, cancel, std::move(answered)});
    }
    void answer(size_t i, const wxString& file)
    {
        std::thread([q = queries[i], file] { q.answered(SearchNames{file}); }).join();
    }
    std::vector<Query> queries;
};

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
    HeldSearch indexer;
    Posted owner;
    std::vector<wxString> delivered;
    IndexerQueries queries(owner.post());
    auto keep = [&](SearchResult r) { delivered.push_back(r ? *r->begin() : "none"); };

    queries.start(indexer, "re", "/f/", keep);
    queries.start(indexer, "rep", "/f/", keep);
    ASSERT_EQ(2u, indexer.queries.size());
    EXPECT_TRUE(indexer.queries[0].cancel->load()) << "the indexer is told to stop the older query";
    EXPECT_FALSE(indexer.queries[1].cancel->load());

    // The older answer comes late, after the newer one: only the newer one is delivered.
    indexer.answer(1, "/f/b");
    indexer.answer(0, "/f/a");
    EXPECT_TRUE(delivered.empty()) << "answers wait for the owner's thread";
    owner.run();
    EXPECT_EQ((std::vector<wxString>{"/f/b"}), delivered);
    EXPECT_FALSE(queries.pending());

    // An answer already posted when a newer keystroke comes is dropped too.
    queries.start(indexer, "repo", "/f/", keep);
    indexer.answer(2, "/f/c");
    queries.start(indexer, "repor", "/f/", keep);
    owner.run();
    EXPECT_EQ(1u, delivered.size());

    // cancel() (the search box emptied) and the owner's end drop what is on its way.
    queries.cancel();
    indexer.answer(3, "/f/d");
    owner.run();
    EXPECT_EQ(1u, delivered.size());
    {
        IndexerQueries gone(owner.post());
        gone.start(indexer, "x", "/f/", keep);
        indexer.answer(4, "/f/e");
    }
    owner.run();
    EXPECT_EQ(1u, delivered.size());
}

} // namespace
