#include "platform/DirectoryMonitor.h"

#include <gio/gio.h>

#include <chrono>
#include <cstring>

struct DirectoryMonitor::Impl
{
    DirectoryMonitor::Callback callback;
    int coalesceMs = DirectoryMonitor::defaultCoalesceMs;
    GFileMonitor* monitor = nullptr;
    gulong handler = 0;
    guint timer = 0;
    std::vector<DirectoryChange> pending;
    bool overflow = false;

    ~Impl()
    {
        if (timer)
            g_source_remove(timer);
        if (monitor) {
            g_signal_handler_disconnect(monitor, handler);
            g_file_monitor_cancel(monitor);
            g_object_unref(monitor);
        }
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

    void deliver()
    {
        std::vector<DirectoryChange> batch;
        batch.swap(pending);
        if (overflow) {
            batch.assign(1, DirectoryChange{DirectoryChange::Rescan, wxString(), wxString()});
            overflow = false;
        }
        if (!batch.empty() && callback)
            callback(std::move(batch));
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
            impl->overflow = true;
            impl->pending.clear();
            break;
        }
        impl->arm();
    }
};

DirectoryMonitor::DirectoryMonitor(const wxString& directory, Callback callback, int coalesceMs)
    : m_directory(directory), m_impl(std::make_unique<Impl>())
{
    m_impl->callback = std::move(callback);
    m_impl->coalesceMs = coalesceMs > 0 ? coalesceMs : 1;
    g_autoptr(GFile) dir = g_file_new_for_path(directory.fn_str());
    g_autoptr(GError) error = nullptr;
    m_impl->monitor = g_file_monitor_directory(dir, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
    if (!m_impl->monitor)
        return;
    // Writes to a file come as a stream of "changed": one per batch is plenty.
    g_file_monitor_set_rate_limit(m_impl->monitor, m_impl->coalesceMs);
    m_impl->handler = g_signal_connect(m_impl->monitor, "changed", G_CALLBACK(&Impl::onChanged), m_impl.get());
}

DirectoryMonitor::~DirectoryMonitor() = default;

bool DirectoryMonitor::watching() const
{
    return m_impl->monitor != nullptr;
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
