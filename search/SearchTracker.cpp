#include "search/SearchTracker.h"

#if KM_HAVE_TRACKER
#include "search/TrackerLink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#endif

#if KM_HAVE_TRACKER
namespace {

using namespace TrackerLink;

// Names and contents both go through the index's full-text match; the folder is a URL prefix,
// so files of subfolders count too. Text and prefix are bound values of a prepared
// statement: whatever they hold, they cannot change the query. Putting the matches first
// lets the store start from the full-text hits rather than from every file (about twice as
// fast over 10,000 files).
const char kSearchQuery[] =
    "SELECT DISTINCT ?url WHERE { "
    "{ ?f fts:match ~text } UNION { ?c fts:match ~text ; nie:isStoredAs ?f } "
    "?f nie:url ?url . "
    "FILTER(STRSTARTS(?url, ~prefix)) }";

const char kPingQuery[] = "ASK { }";

// Where one call of the provider talks to: a store handed in, or else the file miner.
struct Target
{
    GLibPtr<TrackerSparqlConnection> store;
    std::string busAddress;
    int timeoutMs = 0;

    template <class F>
    auto with(GCancellable* cancellable, F use) const -> decltype(use(nullptr))
    {
        if (store)
            return use(store.get());
        MinerLink link(busAddress, timeoutMs, cancellable);
        return use(link.sparql());
    }
};

template <class R>
struct Outcome
{
    Outcome() : cancellable(g_cancellable_new()) {}
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;

    GLibPtr<GCancellable> cancellable;
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    R value{};
};

// Runs work(cancellable) on a thread of its own and waits at most timeoutMs for it, or until
// *stop is set. A call that takes longer is cancelled and left to end by itself; what it
// brings back is dropped.
template <class R, class Work>
std::optional<R> runBounded(Work work, int timeoutMs, const std::atomic<bool>* stop = nullptr)
{
    auto outcome = std::make_shared<Outcome<R>>();
    try {
        std::thread([outcome, work = std::move(work)]() mutable {
            R value = work(outcome->cancellable.get());
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->value = std::move(value);
            outcome->done = true;
            outcome->ready.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Without a stop flag one wait; with one, short waits that look at it in between.
    const auto slice = stop ? std::chrono::milliseconds(10) : std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(outcome->mutex);
    while (!outcome->done) {
        const auto until = std::min(deadline, std::chrono::steady_clock::now() + slice);
        outcome->ready.wait_until(lock, until, [&] { return outcome->done; });
        if (outcome->done)
            break;
        if (std::chrono::steady_clock::now() >= deadline || (stop && stop->load())) {
            g_cancellable_cancel(outcome->cancellable.get());
            return std::nullopt;
        }
    }
    return std::move(outcome->value);
}

bool ping(TrackerSparqlConnection* sparql, GCancellable* cancellable)
{
    if (!sparql)
        return false;
    g_autoptr(GError) error = nullptr;
    g_autoptr(TrackerSparqlCursor) cursor =
        tracker_sparql_connection_query(sparql, kPingQuery, cancellable, &error);
    if (!cursor)
        return false;
    tracker_sparql_cursor_next(cursor, cancellable, &error);
    return error == nullptr;
}

SearchResult query(TrackerSparqlConnection* sparql, const std::string& text,
                   const std::string& prefix, GCancellable* cancellable)
{
    if (!sparql)
        return std::nullopt;
    g_autoptr(GError) error = nullptr;
    g_autoptr(TrackerSparqlStatement) stmt =
        tracker_sparql_connection_query_statement(sparql, kSearchQuery, cancellable, &error);
    if (!stmt)
        return std::nullopt;
    tracker_sparql_statement_bind_string(stmt, "text", text.c_str());
    tracker_sparql_statement_bind_string(stmt, "prefix", prefix.c_str());
    g_autoptr(TrackerSparqlCursor) cursor =
        tracker_sparql_statement_execute(stmt, cancellable, &error);
    if (!cursor)
        return std::nullopt;
    SearchNames names;
    // A failure part-way through the rows keeps the names read until then.
    while (tracker_sparql_cursor_next(cursor, cancellable, &error)) {
        const gchar* url = tracker_sparql_cursor_get_string(cursor, 0, nullptr);
        if (!url)
            continue;
        g_autofree char* path = g_filename_from_uri(url, nullptr, nullptr);
        if (path)
            names.insert(wxString(path, *wxConvFileName));
    }
    return names;
}

} // namespace

struct SearchTracker::Impl
{
    GLibPtr<TrackerSparqlConnection> store;
    wxString busAddress;
    int timeoutMs;

    // Resolved on the calling thread, which owns the environment.
    Target target() const { return Target{store, resolveBusAddress(busAddress), timeoutMs}; }
    bool reachable(const Target& t) const { return t.store || !t.busAddress.empty(); }
};

SearchTracker::SearchTracker(void* sparqlConnection, const wxString& busAddress, int timeoutMs)
    : m_impl(new Impl{GLibPtr<TrackerSparqlConnection>(), busAddress, timeoutMs > 0 ? timeoutMs : 1})
{
    if (sparqlConnection && TRACKER_IS_SPARQL_CONNECTION(sparqlConnection))
        m_impl->store = GLibPtr<TrackerSparqlConnection>::share(
            static_cast<TrackerSparqlConnection*>(sparqlConnection));
}

bool SearchTracker::isAvailable()
{
    const Target t = m_impl->target();
    if (!m_impl->reachable(t))
        return false;
    auto work = [t](GCancellable* c) {
        return t.with(c, [c](TrackerSparqlConnection* s) { return ping(s, c); });
    };
    return runBounded<bool>(std::move(work), m_impl->timeoutMs).value_or(false);
}

SearchResult SearchTracker::search(const wxString& text, const wxString& folderPath)
{
    const wxString prefix = folderUrl(folderPath);
    const Target t = m_impl->target();
    if (prefix.empty() || !m_impl->reachable(t))
        return std::nullopt;
    auto work = [t, text = toUtf8(text), prefix = toUtf8(prefix)](GCancellable* c) {
        return t.with(c, [&](TrackerSparqlConnection* s) { return query(s, text, prefix, c); });
    };
    return runBounded<SearchResult>(std::move(work), m_impl->timeoutMs).value_or(std::nullopt);
}

void SearchTracker::searchInBackground(const wxString& text, const wxString& folderPath, SearchCancel cancel,
                                       std::function<void(SearchResult)> answered)
{
    const wxString prefix = folderUrl(folderPath);
    const Target t = m_impl->target();
    if (prefix.empty() || !m_impl->reachable(t)) {
        answered(std::nullopt);
        return;
    }
    auto work = [t, text = toUtf8(text), prefix = toUtf8(prefix)](GCancellable* c) {
        return t.with(c, [&](TrackerSparqlConnection* s) { return query(s, text, prefix, c); });
    };
    if (!cancel)
        cancel = std::make_shared<std::atomic<bool>>(false);
    const int timeoutMs = m_impl->timeoutMs;
    try {
        std::thread([work = std::move(work), timeoutMs, cancel, answered]() mutable {
            if (cancel->load()) { // superseded before it started
                answered(std::nullopt);
                return;
            }
            answered(runBounded<SearchResult>(std::move(work), timeoutMs, cancel.get()).value_or(std::nullopt));
        }).detach();
    } catch (const std::system_error&) {
        answered(std::nullopt);
    }
}

wxString SearchTracker::folderUrl(const wxString& folderPath)
{
    if (!folderPath.StartsWith("/"))
        return wxString();
    g_autofree char* uri = g_filename_to_uri(toUtf8(folderPath).c_str(), nullptr, nullptr);
    if (!uri)
        return wxString();
    wxString url = wxString::FromUTF8(uri);
    // Without the slash, "/a/b" would also take in the files of "/a/bc".
    if (!url.EndsWith("/"))
        url += "/";
    return url;
}

#else // built without libtracker-sparql: never available

struct SearchTracker::Impl
{
};

SearchTracker::SearchTracker(void*, const wxString&, int) : m_impl(new Impl) {}

bool SearchTracker::isAvailable()
{
    return false;
}

SearchResult SearchTracker::search(const wxString&, const wxString&)
{
    return std::nullopt;
}

void SearchTracker::searchInBackground(const wxString&, const wxString&, SearchCancel,
                                       std::function<void(SearchResult)> answered)
{
    answered(std::nullopt);
}

wxString SearchTracker::folderUrl(const wxString&)
{
    return wxString();
}

#endif

SearchTracker::SearchTracker() : SearchTracker(nullptr, wxString(), defaultTimeoutMs) {}

SearchTracker::SearchTracker(const wxString& busAddress, int timeoutMs)
    : SearchTracker(nullptr, busAddress, timeoutMs)
{
}

SearchTracker::~SearchTracker() = default;

std::unique_ptr<SearchTracker> SearchTracker::forConnection(void* sparqlConnection, int timeoutMs)
{
    return std::unique_ptr<SearchTracker>(new SearchTracker(sparqlConnection, wxString(), timeoutMs));
}
