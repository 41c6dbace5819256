#include "app/IndexerTags.h"

#include "search/TrackerTags.h"
#include "tagging/TagExchange.h"

#include <wx/wxsqlite3.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

const auto kLookEvery = std::chrono::seconds(10);
// How many looks a file the indexer has not reached yet is tried for.
const int kRetries = 30;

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

IndexerTags::IndexerTags() : m_tags(std::make_unique<TrackerTags>())
{
    m_thread = std::thread([this] { run(); });
}

IndexerTags::~IndexerTags()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_tags->cancel();
    m_wake.notify_all();
    m_thread.join();
}

void IndexerTags::setFolder(const wxString& folderPath, const wxString& databasePath)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_folderPath = folderPath.utf8_string();
        m_databasePath = databasePath.utf8_string();
        m_folderChanged = true;
    }
    m_wake.notify_all();
}

void IndexerTags::run()
{
    std::string folder, database;
    long long syncedStamp = 0; // the database as last told in full
    int retries = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, kLookEvery, [this] { return m_stop || m_folderChanged; });
        if (m_stop)
            break;
        if (m_folderChanged) {
            folder = m_folderPath;
            database = m_databasePath;
            m_folderChanged = false;
            syncedStamp = 0;
            retries = 0;
        }
        if (folder.empty())
            continue;
        lock.unlock();
        const long long stamp = changeStamp(database);
        if (stamp != 0 && (stamp != syncedStamp || retries > 0) && m_tags->indexerRuns()) {
            if (stamp != syncedStamp)
                retries = kRetries;
            if (auto tags = readTags(wxString::FromUTF8(database))) {
                switch (m_tags->syncFolder(wxString::FromUTF8(folder), *tags)) {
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
}
