#pragma once
// A desktop indexer for tests: it answers only when the test says so, each answer on a thread
// of its own, as a real indexer's answers arrive.
#include "search/Search.h"

#include <functional>
#include <thread>
#include <vector>

class HeldSearch : public Search
{
public:
    struct Query
    {
        wxString text;
        SearchCancel cancel;
        std::function<void(SearchResult)> answered;

        // Answers with one file (a full path), on a thread of its own.
        void answer(const wxString& file) const
        {
            std::thread([q = *this, file] { q.answered(SearchNames{file}); }).join();
        }
    };

    // The queries asked are kept in *queries, which may outlive the provider (a provider
    // handed to the program is deleted by it).
    explicit HeldSearch(std::vector<Query>* queries) : m_queries(queries) {}

    bool isAvailable() override { return true; }
    SearchResult search(const wxString&, const wxString&) override { return std::nullopt; }
    void searchInBackground(const wxString& text, const wxString&, SearchCancel cancel,
                            std::function<void(SearchResult)> answered) override
    {
        m_queries->push_back(Query{text, cancel, std::move(answered)});
    }

private:
    std::vector<Query>* m_queries;
};
