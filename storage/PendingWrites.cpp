#include "storage/PendingWrites.h"

#include "storage/AppServices.h"
#include "storage/Connection.h"
#include "storage/DBError.h"
#include "storage/DBNotFound.h"
#include "storage/DBUnavailable.h"
#include "storage/DatabaseTrouble.h"
#include "storage/StorageContext.h"
#include "storage/Transaction.h"

#include <wx/time.h>
#include <wx/utils.h>
#include <wx/wxsqlite3.h>

#include <algorithm>
#include <vector>

namespace PendingWrites {
namespace {

struct Pending
{
    wxString path;
    wxString key;
    Work work;
    After after;
};

std::vector<Pending> g_pending;

enum class Outcome { Written, Wait, Dropped };

} // namespace

bool waitsFor(const wxString& path);

namespace {

// One attempt. `patient`: wait the usual time for a lock, else only a moment.
Outcome attempt(const Pending& p, bool patient)
{
    try {
        Connection c(p.path, Connection::MustExist);
        wxSQLite3Database& db = c.db();
        if (!patient)
            db.SetBusyTimeout(Connection::shortBusyTimeout());
        Transaction t(db, Transaction::Immediate);
        if (!p.work(db))
            return Outcome::Dropped;
        t.commit();
    } catch (const wxSQLite3Exception& e) {
        // Opening, beginning or committing failed.
        const DatabaseTrouble trouble = noteFailure(e, p.path);
        if (isTransient(trouble))
            return Outcome::Wait;
        if (trouble == DatabaseTrouble::None)
            Services::report(e.GetMessage() + " on " + p.key);
        return Outcome::Dropped;
    } catch (const DBUnavailable& e) {
        return e.transient() ? Outcome::Wait : Outcome::Dropped;
    } catch (const DBError&) {
        return Outcome::Dropped; // reported by the data layer
    } catch (const DBNotFound&) {
        return Outcome::Dropped; // the row it was for is gone
    }
    return Outcome::Written;
}

void keep(Pending p)
{
    auto same = std::find_if(g_pending.begin(), g_pending.end(),
                             [&](const Pending& q) { return q.path == p.path && q.key == p.key; });
    // The later text replaces the earlier one in its place in the queue.
    if (same != g_pending.end())
        *same = std::move(p);
    else
        g_pending.push_back(std::move(p));
    Services::scheduleRetry();
}

} // namespace

bool run(const wxString& path, const wxString& key, Work work, After after)
{
    Pending p{path, key, std::move(work), std::move(after)};
    if (waitsFor(path)) {
        // Behind the writes already waiting, so that they land in the order they were made.
        keep(std::move(p));
        retry(path);
        return !waitsFor(path);
    }
    switch (attempt(p, !StorageContext::recentlyBusy(path))) {
    case Outcome::Written:
        if (p.after)
            p.after();
        return true;
    case Outcome::Wait:
        keep(std::move(p));
        return false;
    case Outcome::Dropped:
        return false;
    }
    return false;
}

bool retry(const wxString& shownPath)
{
    // A report shown during a try runs the event loop, and with it the retry timer.
    static bool running = false;
    if (running)
        return g_pending.empty();
    running = true;
    struct Done { ~Done() { running = false; } } done_;
    std::vector<Pending> todo;
    todo.swap(g_pending);
    std::vector<Pending> stillWaiting;
    std::vector<After> done;
    std::vector<wxString> blocked; // a file that was locked just now is not tried again this round
    std::vector<wxString> tried;
    for (Pending& p : todo) {
        tried.push_back(p.path);
        if (std::find(blocked.begin(), blocked.end(), p.path) != blocked.end()) {
            stillWaiting.push_back(std::move(p));
            continue;
        }
        switch (attempt(p, false)) {
        case Outcome::Written:
            if (p.after && p.path == shownPath)
                done.push_back(p.after);
            break;
        case Outcome::Wait:
            blocked.push_back(p.path);
            stillWaiting.push_back(std::move(p));
            break;
        case Outcome::Dropped:
            break;
        }
    }
    // A write kept meanwhile (by an `after` of an earlier round) goes behind.
    for (Pending& p : g_pending)
        stillWaiting.push_back(std::move(p));
    g_pending.swap(stillWaiting);
    // A file whose writes all went through is free again: the next lock met there is told.
    for (const wxString& path : tried)
        if (!waitsFor(path))
            StorageContext::forgetBusy(path);
    for (const After& after : done)
        after();
    return g_pending.empty();
}

std::size_t flush(int milliseconds, const wxString& shownPath)
{
    const wxLongLong end = wxGetLocalTimeMillis() + milliseconds;
    while (!retry(shownPath) && wxGetLocalTimeMillis() < end)
        wxMilliSleep(100);
    return g_pending.size();
}

std::size_t count() { return g_pending.size(); }

bool waitsFor(const wxString& path)
{
    return std::any_of(g_pending.begin(), g_pending.end(), [&](const Pending& p) { return p.path == path; });
}

wxString waitingFiles()
{
    std::vector<wxString> files;
    for (const Pending& p : g_pending)
        if (std::find(files.begin(), files.end(), p.path) == files.end())
            files.push_back(p.path);
    wxString text;
    for (const wxString& f : files)
        text += (text.empty() ? "" : "\n") + f;
    return text;
}

void clear() { g_pending.clear(); }

} // namespace PendingWrites
