#pragma once
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

// One change seen in a watched directory. Names are plain file names in that directory.
struct DirectoryChange
{
    enum Kind {
        Created,  // name appeared (also moved in from elsewhere)
        Deleted,  // name went (also moved out of the directory)
        Changed,  // contents or attributes of name changed
        Renamed,  // name became otherName, both in this directory
        Rescan    // events were lost or cannot be told apart: look at everything again
    };
    Kind kind = Rescan;
    wxString name;
    wxString otherName;
};

// Watches the top level of one directory through GIO's file monitor (inotify, moves paired)
// and hands what happened to a callback in batches: the first change of a batch waits at
// most coalesceMs for the ones that follow it, so a burst costs one call. Runs on the GLib
// main context of the thread that made it (the GTK main loop in the program); nothing
// happens on other threads. The directory itself is looked at every checkMs: when it goes
// (deleted, renamed away, unmounted), comes back or is covered by another mount, the watch
// moves to what the path names now and a Rescan is handed over. While the directory cannot be
// watched, watching() is false and only that check runs. The callback may destroy the monitor.
class DirectoryMonitor
{
public:
    using Callback = std::function<void(std::vector<DirectoryChange>&&)>;
    static constexpr int defaultCoalesceMs = 100;
    static constexpr unsigned checkMs = 500;
    // A batch of more changes than this is handed over as one Rescan. Receivers apply a
    // batch in one pass, so thousands of files deleted at once still come as changes: reading
    // a big folder again costs more.
    static constexpr size_t maxBatch = 65536;

    DirectoryMonitor(const wxString& directory, Callback callback, int coalesceMs = defaultCoalesceMs);
    ~DirectoryMonitor();
    DirectoryMonitor(const DirectoryMonitor&) = delete;
    DirectoryMonitor& operator=(const DirectoryMonitor&) = delete;

    bool watching() const;
    const wxString& directory() const { return m_directory; }

    // Hands over what is waiting now instead of when the batch's time is up.
    void flush();
    // Hands changes over again with the next batch (at the latest after coalesceMs), for a
    // receiver that could not take them now.
    void requeue(std::vector<DirectoryChange> changes);

    // Stops a monitor at once (no more calls, no more watching) and frees it from the main
    // loop, after any call of it that is running now has returned: for an owner that replaces
    // its monitor while the monitor may be calling it.
    static void retire(std::unique_ptr<DirectoryMonitor> monitor);

    // Runs the calling thread's default GLib main context for up to ms milliseconds, or
    // until done() says so: for programs without a GUI loop (tests, benchmarks).
    static void pump(int ms, const std::function<bool()>& done = {});

private:
    struct Impl;
    wxString m_directory;
    std::unique_ptr<Impl> m_impl;
};
