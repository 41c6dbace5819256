#pragma once
// SIGTERM, SIGINT and SIGHUP (log-out, shut-down, Ctrl+C, a closed terminal) delivered as a
// call on the GUI thread's main loop instead of ending the process on the spot, so that the
// program can end the way its own Exit command does. Nothing runs inside the signal handler
// itself: GLib notes the signal and wakes the main loop (g_unix_signal_add).
#include <functional>

class TerminationSignals
{
public:
    // `handler` gets the signal's number, on the main loop, once per signal received.
    explicit TerminationSignals(std::function<void(int signal)> handler);
    // Stops watching; a signal from then on ends the process as it would by default.
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void(int)> m_handler;
    unsigned m_sources[3] = {0, 0, 0};
};
