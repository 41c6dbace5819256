#include "app/IndexerTags.h"

#include "search/TrackerTags.h"
#include "filelist/TagExchange.h"

#include <wx/wxsqlite3.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <sys/stat.h>

namespace {

const auto kLookEvery = std::chrono::seconds(10);
// How many looks a file the indexer has not reached yet is tried for.
const int kRetries = 30;
// While no indexer runs and the database has not changed, it is asked for again only every
// this many looks (each ask opens a connection to the session bus).
const int kLooksPerAbsentAsk = 6;

// The database file's change time, or 0 when it cannot be read.
long long changeStamp(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The folder's tagged files, file name -> tag names; no value when the database cannot be
// read now (another program holds it, it is damaged: the window reports that itself).
std::optional<std::map<wxString, std::vector<wxString>>> readTags(const wxString& databasePath)
{
    std::map<wxString, std::vector<wxString>> tags;
    try {
        wxSQLite3Database db;
        db.Open(databasePath, wxString(), WXSQLITE_OPEN_READONLY);
        db.SetBusyTimeout(100);
        for (FileTags& file : readFileTags(db))
            if (!file.tags.empty())
                tags.emplace(file.name, std::move(file.tags));
    } catch (const wxSQLite3Exception&) {
        return std::nullopt;
    }
    return tags;
}

} // namespace

struct IndexerTags::State
{
    TrackerTags tags;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool finished = false;
    bool folderChanged = false;
    std::string folderPath; // UTF-8, copied for the thread
    std::string databasePath;

    void run();
};

IndexerTags::IndexerTags() : m_state(std::make_shared<State>())
{
    std::thread([state = m_state] { state->run(); }).detach();
}

IndexerTags::~IndexerTags()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->stop = true;
    m_state->tags.cancel();
    m_state->wake.notify_all();
    m_state->wake.wait_for(lock, std::chrono::seconds(2), [this] { return m_state->finished; });
}

void IndexerTags::setFolder(const wxString& folderPath, const wxString& databasePath)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->folderPath = folderPath.utf8_string();
        m_state->databasePath = databasePath.utf8_string();
        m_state->folderChanged = true;
    }
    m_state->wake.notify_all();
}

void IndexerTags::State::run()
{
    std::string folder, database;
    long long syncedStamp = 0; // the database as last told in full
    int retries = 0;
    long long absentStamp = -1; // the database when no indexer was found; -1: one was
    int absentLooks = 0;        // looks since then
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
        wake.wait_for(lock, kLookEvery, [this] { return stop || folderChanged; });
        if (stop)
            break;
        if (folderChanged) {
            folder = folderPath;
            database = databasePath;
            folderChanged = false;
            syncedStamp = 0;
            retries = 0;
            absentStamp = -1;
        }
        if (folder.empty())
            continue;
        lock.unlock();
        const long long stamp = changeStamp(database);
        const bool due = stamp != 0 && (stamp != syncedStamp || retries > 0);
        const bool askAgain = stamp != absentStamp || ++absentLooks >= kLooksPerAbsentAsk;
        if (due && askAgain && !tags.indexerRuns()) {
            absentStamp = stamp;
            absentLooks = 0;
        } else if (due && askAgain) {
            absentStamp = -1;
            if (stamp != syncedStamp)
                retries = kRetries;
            if (auto byName = readTags(wxString::FromUTF8(database))) {
                switch (tags.syncFolder(wxString::FromUTF8(folder), *byName)) {
                case TrackerTags::Outcome::Done:
                    syncedStamp = stamp;
                    retries = 0;
                    break;
                case TrackerTags::Outcome::NotAllIndexed:
                    syncedStamp = stamp;
                    --retries;
                    break;
                case TrackerTags::Outcome::NoIndexer:
                    break;
                }
            }
        }
        lock.lock();
    }
    finished = true;
    wake.notify_all();
}
