#include "platform/DirectoryMonitor.h"

#include "platform/GLibPtr.h"

#include <gio/gio.h>

#include <chrono>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Which directory a path names now: a directory deleted and made again, renamed away, or
// covered or uncovered by a mount is another one, and GIO's watch stays on the old one.
struct DirectoryIdentity
{
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;

    bool operator==(const DirectoryIdentity& o) const
    {
        return present == o.present && (!present || (dev == o.dev && ino == o.ino));
    }
    bool operator!=(const DirectoryIdentity& o) const { return !(*this == o); }
};

DirectoryIdentity identityOf(const char* path)
{
    DirectoryIdentity id;
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        id.present = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
    }
    return id;
}

} // namespace

struct DirectoryMonitor::Impl
{
    DirectoryMonitor::Callback callback;
    int coalesceMs = DirectoryMonitor::defaultCoalesceMs;
    std::string path;
    GLibPtr<GFile> dir;
    GLibPtr<GFileMonitor> monitor;
    gulong handler = 0;
    guint timer = 0;
    guint checkTimer = 0;
    DirectoryIdentity identity;
    std::vector<DirectoryChange> pending;
    bool overflow = false;

    ~Impl()
    {
        if (timer)
            g_source_remove(timer);
        if (checkTimer)
            g_source_remove(checkTimer);
        stopWatch();
    }

    void startWatch()
    {
        g_autoptr(GError) error = nullptr;
        monitor = GLibPtr<GFileMonitor>(g_file_monitor_directory(dir.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, &error));
        if (!monitor)
            return;
        // Writes to a file come as a stream of "changed": one per batch is plenty.
        g_file_monitor_set_rate_limit(monitor.get(), coalesceMs);
        handler = g_signal_connect(monitor.get(), "changed", G_CALLBACK(&Impl::onChanged), this);
    }

    void stopWatch()
    {
        if (!monitor)
            return;
        g_signal_handler_disconnect(monitor.get(), handler);
        g_file_monitor_cancel(monitor.get());
        monitor = GLibPtr<GFileMonitor>();
        handler = 0;
    }

    void rescan()
    {
        overflow = true;
        pending.clear();
        arm();
    }

    // The directory itself is looked at now and then: its deletion, a rename away, an unmount
    // or its return are not always told by the watch (which stays on the directory it began
    // with), and each of them means reading the folder again.
    static gboolean onCheck(gpointer self)
    {
        auto* impl = static_cast<Impl*>(self);
        const DirectoryIdentity now = identityOf(impl->path.c_str());
        if (now != impl->identity) {
            impl->identity = now;
            impl->stopWatch();
            if (now.present)
                impl->startWatch();
            impl->rescan();
        }
        return G_SOURCE_CONTINUE;
    }

    // The file's name as the rest of the program spells it; empty when the bytes cannot be
    // read as a name (such a file is never listed either).
    static wxString nameOf(GFile* file)
    {
        if (!file)
            return wxString();
        g_autofree char* base = g_file_get_basename(file);
        if (!base)
            return wxString();
        wxString name(base, *wxConvFileName);
        if (name.empty() || std::strcmp(name.fn_str(), base) != 0)
            return wxString();
        return name;
    }

    void add(DirectoryChange::Kind kind, const wxString& name, const wxString& other = wxString())
    {
        if (overflow)
            return;
        if (pending.size() >= DirectoryMonitor::maxBatch) {
            overflow = true;
            pending.clear();
            return;
        }
        pending.push_back(DirectoryChange{kind, name, other});
    }

    void arm()
    {
        if (!timer)
            timer = g_timeout_add(static_cast<guint>(coalesceMs), &Impl::onTimer, this);
    }

    // May be the last thing this object does: the receiver is free to destroy the monitor
    // from inside the callback, so nothing of it is touched afterwards, and the callback runs
    // from a copy that outlives the monitor. Nothing thrown may reach GLib's dispatch.
    void deliver()
    {
        std::vector<DirectoryChange> batch;
        batch.swap(pending);
        if (overflow) {
            batch.assign(1, DirectoryChange{DirectoryChange::Rescan, wxString(), wxString()});
            overflow = false;
        }
        if (batch.empty() || !callback)
            return;
        const DirectoryMonitor::Callback call = callback;
        try {
            call(std::move(batch));
        } catch (...) {
            // The receiver reports its own failures; what it could not take is read again
            // with the next change.
        }
    }

    static gboolean onTimer(gpointer self)
    {
        auto* impl = static_cast<Impl*>(self);
        impl->timer = 0;
        impl->deliver();
        return G_SOURCE_REMOVE;
    }

    static void onChanged(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self)
    {
        auto* impl = static_cast<Impl*>(self);
        // The watched directory itself deleted, moved or unmounted: read again. The watch
        // stays on the directory it began with, so the next check of the path moves it to
        // whatever the path names then (and reads again once more when the folder is back).
        if (file && g_file_equal(file, impl->dir.get())) {
            if (event != G_FILE_MONITOR_EVENT_CHANGED && event != G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED
                && event != G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT) {
                impl->identity = DirectoryIdentity();
                impl->rescan();
            }
            return;
        }
        const wxString name = nameOf(file);
        switch (event) {
        case G_FILE_MONITOR_EVENT_CREATED:
        case G_FILE_MONITOR_EVENT_MOVED_IN:
            if (name.empty())
                return;
            impl->add(DirectoryChange::Created, name);
            break;
        case G_FILE_MONITOR_EVENT_DELETED:
        case G_FILE_MONITOR_EVENT_MOVED_OUT:
            if (name.empty())
                return;
            impl->add(DirectoryChange::Deleted, name);
            break;
        case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
        case G_FILE_MONITOR_EVENT_CHANGED:
        case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
            if (name.empty())
                return;
            impl->add(DirectoryChange::Changed, name);
            break;
        case G_FILE_MONITOR_EVENT_RENAMED: {
            const wxString to = nameOf(other);
            if (name.empty() && to.empty())
                return;
            if (name.empty())
                impl->add(DirectoryChange::Created, to);
            else if (to.empty())
                impl->add(DirectoryChange::Deleted, name);
            else
                impl->add(DirectoryChange::Renamed, name, to);
            break;
        }
        default:
            // Unmounts, and anything GIO adds later: the directory is read again.
            impl->rescan();
            return;
        }
        impl->arm();
    }
};

DirectoryMonitor::DirectoryMonitor(const wxString& directory, Callback callback, int coalesceMs)
    : m_directory(directory), m_impl(std::make_unique<Impl>())
{
    m_impl->callback = std::move(callback);
    m_impl->coalesceMs = coalesceMs > 0 ? coalesceMs : 1;
    wxString path = directory;
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    m_impl->path = std::string(path.fn_str());
    m_impl->dir = GLibPtr<GFile>(g_file_new_for_path(m_impl->path.c_str()));
    m_impl->identity = identityOf(m_impl->path.c_str());
    if (m_impl->identity.present)
        m_impl->startWatch();
    m_impl->checkTimer = g_timeout_add(checkMs, &Impl::onCheck, m_impl.get());
}

DirectoryMonitor::~DirectoryMonitor() = default;

bool DirectoryMonitor::watching() const
{
    return static_cast<bool>(m_impl->monitor);
}

void DirectoryMonitor::flush()
{
    if (m_impl->timer) {
        g_source_remove(m_impl->timer);
        m_impl->timer = 0;
    }
    m_impl->deliver();
}

void DirectoryMonitor::requeue(std::vector<DirectoryChange> changes)
{
    for (DirectoryChange& change : changes)
        m_impl->add(change.kind, change.name, change.otherName);
    m_impl->arm();
}

void DirectoryMonitor::retire(std::unique_ptr<DirectoryMonitor> monitor)
{
    if (!monitor)
        return;
    Impl& impl = *monitor->m_impl;
    impl.callback = nullptr;
    impl.pending.clear();
    impl.overflow = false;
    if (impl.timer) {
        g_source_remove(impl.timer);
        impl.timer = 0;
    }
    if (impl.checkTimer) {
        g_source_remove(impl.checkTimer);
        impl.checkTimer = 0;
    }
    impl.stopWatch();
    g_idle_add(
        [](gpointer p) -> gboolean {
            delete static_cast<DirectoryMonitor*>(p);
            return G_SOURCE_REMOVE;
        },
        monitor.release());
}

void DirectoryMonitor::pump(int ms, const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    GMainContext* context = g_main_context_default();
    while (std::chrono::steady_clock::now() < end) {
        if (done && done())
            return;
        if (!g_main_context_iteration(context, FALSE))
            g_usleep(1000);
    }
}
