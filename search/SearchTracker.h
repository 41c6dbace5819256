#pragma once
#include "search/Search.h"

#include <memory>

// The desktop-search provider: asks the desktop's file indexer (Tracker 3, newer releases
// named LocalSearch / TinySPARQL; its file miner on D-Bus) for the files under the current
// folder, subfolders included, whose indexed name or content matches the text. The text is
// read by the indexer as a full-text expression, as typed.
//
// Every call to the indexer runs on a worker thread and is abandoned after a timeout, so a
// hung indexer costs the caller at most that long; an abandoned call finishes (or stays
// blocked) on its own thread without touching the provider. Nothing is kept between calls.
// Built without libtracker-sparql, the provider is never available.
class SearchTracker : public Search
{
public:
    static constexpr int defaultTimeoutMs = 1000;

    // The file miner on the session bus.
    SearchTracker();
    // The file miner on the message bus at busAddress (a D-Bus address such as
    // "unix:path=/run/user/1000/bus").
    explicit SearchTracker(const wxString& busAddress, int timeoutMs = defaultTimeoutMs);
    ~SearchTracker() override;
    SearchTracker(const SearchTracker&) = delete;
    SearchTracker& operator=(const SearchTracker&) = delete;

    // A provider that queries the given store instead of the file miner (tests, benchmarks).
    // sparqlConnection is a TrackerSparqlConnection*; the provider takes its own reference.
    static std::unique_ptr<SearchTracker> forConnection(void* sparqlConnection,
                                                        int timeoutMs = defaultTimeoutMs);

    // True when the file miner already runs and answers a trivial query in time. It is never
    // started by asking.
    bool isAvailable() override;

    // The matching files by full path. No value when the folder path is not absolute, the
    // miner is gone, the query fails or the timeout passes; what was read so far when reading the rows fails.
    SearchResult search(const wxString& text, const wxString& folderPath) override;

    // The same on a thread of its own, abandoned when `cancel` is set or the timeout passes
    // (then answered with no value).
    void searchInBackground(const wxString& text, const wxString& folderPath, SearchCancel cancel,
                            std::function<void(SearchResult)> answered) override;

    // The file:// URL of a folder as the indexer stores it, ending with "/"; empty for a
    // path that is not absolute or when built without the indexer library.
    static wxString folderUrl(const wxString& folderPath);

private:
    SearchTracker(void* sparqlConnection, const wxString& busAddress, int timeoutMs);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
