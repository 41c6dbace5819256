/*
 * Gives the indexer code its shared helpers: UTF-8 conversion, finding a bus address without
 * launching a bus, and a link that connects to that bus and opens a SPARQL connection only when
 * the file miner already owns its name.
 */
#include "search/TrackerLink.h"

#if KM_HAVE_TRACKER

namespace TrackerLink {

const char kMinerBusName[] = "org.freedesktop.Tracker3.Miner.Files";

std::string toUtf8(const wxString& s)
{
    // Taking the buffer's length copies every byte, including any embedded NUL.
    const wxScopedCharBuffer buf = s.utf8_str();
    return std::string(buf.data(), buf.length());
}

std::string resolveBusAddress(const wxString& configured)
{
    if (!configured.empty())
        return toUtf8(configured);
    const char* env = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    // An empty variable counts as unset; an autolaunch address yields no bus rather than launching
    // one.
    if (env && *env)
        return g_str_has_prefix(env, "autolaunch:") ? std::string() : std::string(env);
    // Without a session address, the per-user runtime directory's bus socket is used when it
    // exists.
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        g_autofree char* socket = g_build_filename(runtime, "bus", nullptr);
        if (g_file_test(socket, G_FILE_TEST_EXISTS)) {
            g_autofree char* escaped = g_dbus_address_escape_value(socket);
            return std::string("unix:path=") + escaped;
        }
    }
    return std::string();
}

MinerLink::MinerLink(const std::string& busAddress, int timeoutMs, GCancellable* cancellable)
{
    if (busAddress.empty())
        return;
    m_bus = GLibPtr<GDBusConnection>(g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, nullptr));
    if (!m_bus)
        return;
    // Only a miner that already runs is asked: a query to its name would start one.
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kMinerBusName), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, cancellable, nullptr);
    gboolean running = FALSE;
    // A failed or cancelled call leaves running FALSE, so no SPARQL connection is made.
    if (reply)
        g_variant_get(reply, "(b)", &running);
    if (!running)
        return;
    m_sparql = GLibPtr<TrackerSparqlConnection>(
        tracker_sparql_connection_bus_new(kMinerBusName, nullptr, m_bus.get(), nullptr));
}

MinerLink::~MinerLink()
{
    // The SPARQL connection is released before the bus it runs over is closed.
    m_sparql = GLibPtr<TrackerSparqlConnection>();
    if (m_bus)
        g_dbus_connection_close_sync(m_bus.get(), nullptr, nullptr);
}

} // namespace TrackerLink

#endif
