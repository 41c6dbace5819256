#pragma once
// The desktop indexer's part of a search, asked without holding up the window: the list
// filters in memory at once, and the indexer's answer, when it comes, widens it. Each new
// query cancels the one before, whose answer is then never delivered. Model code: the
// window hands in how work reaches its thread.
#include "search/Search.h"

#include <functional>

class IndexerQueries
{
public:
    // Runs a function on the thread that owns this object (the GUI thread); may be called
    // from any thread.
    using Post = std::function<void(std::function<void()>)>;

    explicit IndexerQueries(Post post);
    // Cancels the query in flight: its answer is not delivered.
    ~IndexerQueries();
    IndexerQueries(const IndexerQueries&) = delete;
    IndexerQueries& operator=(const IndexerQueries&) = delete;

    // Asks provider for the files matching text, cancelling the query before. `answered` runs
    // through Post, once, unless start or cancel is called (or this object goes) first.
    void start(Search& provider, const wxString& text, const wxString& folderPath,
               std::function<void(SearchResult)> answered);
    // Cancels the query in flight, if any.
    void cancel();
    // Whether a query was started whose answer has not been delivered or cancelled.
    bool pending() const { return m_current != nullptr; }

private:
    Post m_post;
    SearchCancel m_current;
};
