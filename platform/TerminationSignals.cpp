#include "platform/TerminationSignals.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

const int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

struct Call
{
    const std::function<void(int)>* handler;
    int signal;
};

gboolean onSignal(gpointer data)
{
    const Call* call = static_cast<const Call*>(data);
    // Nothing may leave a GLib callback: a failure here is told and the program goes on.
    try {
        (*call->handler)(call->signal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Kestrelmoor: ending on signal %d failed: %s\n", call->signal, e.what());
    } catch (...) {
        std::fprintf(stderr, "Kestrelmoor: ending on signal %d failed\n", call->signal);
    }
    return G_SOURCE_CONTINUE;
}

void freeCall(gpointer data) { delete static_cast<Call*>(data); }

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> handler) : m_handler(std::move(handler))
{
    for (int i = 0; i < 3; ++i)
        m_sources[i] = g_unix_signal_add_full(G_PRIORITY_HIGH, kSignals[i], onSignal, new Call{&m_handler, kSignals[i]},
                                              freeCall);
}

TerminationSignals::~TerminationSignals()
{
    // GLib puts the default handling back once no source watches a signal.
    for (unsigned source : m_sources)
        if (source != 0)
            g_source_remove(source);
}
