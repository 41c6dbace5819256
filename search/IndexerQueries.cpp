/*
 * Runs one indexer search at a time. Each start makes a fresh shared cancel flag, and the answer
 * is checked against that flag on the worker thread and again after it is posted to the owner's
 * thread.
 */
#include "search/IndexerQueries.h"

IndexerQueries::IndexerQueries(Post post) : m_post(std::move(post)) {}

IndexerQueries::~IndexerQueries()
{
    cancel();
}

void IndexerQueries::cancel()
{
    if (m_current) {
        m_current->store(true);
        m_current.reset();
    }
}

void IndexerQueries::start(Search& provider, const wxString& text, const wxString& folderPath,
                           std::function<void(SearchResult)> answered)
{
    cancel();
    const SearchCancel cancelled = std::make_shared<std::atomic<bool>>(false);
    m_current = cancelled;
    // The flag is read again on the owner's thread, where cancel() runs: a query superseded
    // after its answer was posted is still dropped there.
    auto deliver = [this, cancelled, answered = std::move(answered)](SearchResult result) mutable {
        if (cancelled->load())
            return;
        // Clears m_current only if no newer query has replaced it, so pending() turns false for
        // this answer alone.
        if (m_current == cancelled)
            m_current.reset();
        answered(std::move(result));
    };
    Post post = m_post;
    provider.searchInBackground(text, folderPath, cancelled,
                                [post, cancelled, deliver = std::move(deliver)](SearchResult result) mutable {
                                    // Checked here as well, so that a cancelled search posts
                                    // nothing to the owner's thread.
                                    if (cancelled->load())
                                        return;
                                    post([deliver, result = std::move(result)]() mutable { deliver(std::move(result)); });
                                });
}
