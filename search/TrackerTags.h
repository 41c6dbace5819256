#pragma once
// Tells the desktop indexer (Tracker 3's file miner) which of this program's tags each file
// carries, so that tools asking the indexer for tagged files find them: `tracker3 tag --list
// --show-files`, and any client of the miner's store that reads `nao:hasTag`. The miner reads
// no `user.xdg.tags` of its own.
//
// Only files the miner has indexed are told about, and only a miner that already runs is asked
// (none is started). The tags told are resources named `urn:kestrelmoor:tag:<name>`; a file's
// tags set by other tools are left alone, and tags of ours that no file carries any more are
// removed. Calls block: run them on a worker thread. Built without libtracker-sparql, there
// is never an indexer.
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class TrackerTags
{
public:
    enum class Outcome {
        NoIndexer,      // no miner runs, or it did not answer
        Done,           // the indexer now knows every file's tags
        NotAllIndexed,  // as Done, except for files the miner has not indexed (yet)
    };

    // The file miner on the session bus.
    TrackerTags();
    // The file miner on the message bus at busAddress (a D-Bus address).
    explicit TrackerTags(const wxString& busAddress);
    ~TrackerTags();
    TrackerTags(const TrackerTags&) = delete;
    TrackerTags& operator=(const TrackerTags&) = delete;

    // Makes the indexer's record of the files directly in folderPath (absolute, ending with "/")
    // agree with `tags`: file name -> its tag names. A file not named carries none of ours.
    Outcome syncFolder(const wxString& folderPath, const std::map<wxString, std::vector<wxString>>& tags);

    // Whether a miner runs on the bus (asked without starting one).
    bool indexerRuns();

    // Ends a syncFolder in progress on another thread as soon as it can (it reports
    // NoIndexer); later calls end at once too.
    void cancel();

    // The identifier of a tag of ours in the indexer's store.
    static wxString tagUri(const wxString& name);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
