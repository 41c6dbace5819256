/*
 * Lets the programs started on one data directory find each other on the session D-Bus. Each
 * InstanceBus opens a private bus connection and uses a name that BusName derives from the
 * directory. The first program calls Own, which exports the Run method and then asks the bus for
 * that name; a later one calls Send, which calls Run on the name with its arguments and options.
 * OnMethodCall unpacks such a call into an InstanceRequest for the handler stored by Own. Impl
 * holds the connection, parsed interface, object registration and handler, all released by the
 * destructor.
 */
#include "platform/InstanceBus.h"

#include "platform/GLibPtr.h"

#include <wx/filename.h>

#include <gio/gio.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

const char* const kObjectPath = "/io/github/kestrelmoor/Kestrelmoor";
const char* const kInterface = "io.github.kestrelmoor.Kestrelmoor.Instance";
const char* const kIntrospection =
    "<node>"
    "  <interface name='io.github.kestrelmoor.Kestrelmoor.Instance'>"
    "    <method name='Run'>"
    "      <arg type='as' name='arguments' direction='in'/>"
    "      <arg type='a{ss}' name='options' direction='in'/>"
    "    </method>"
    "  </interface>"
    "</node>";

// A start from a launcher may wait for a busy program for this long before it gives up.
const int kCallTimeoutMs = 30000;

// Gives "unknown error" for a null error or one without a message, so callers always have some
// text to show.
wxString MessageOf(GError* error)
{
    return wxString::FromUTF8(error && error->message ? error->message : "unknown error");
}

} // namespace

struct InstanceBus::Impl
{
    GLibPtr<GDBusConnection> connection;
    GDBusNodeInfo* introspection = nullptr;
    // Zero until Own has registered the object; Own and the destructor test it.
    guint registration = 0;
    Handler handler;

    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        // data is the Impl passed to register_object in Own; it stays valid because the destructor
        // unregisters the object before Impl is destroyed.
        auto* self = static_cast<Impl*>(data);
        if (g_strcmp0(method, "Run") != 0) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                                  "No method %s", method);
            return;
        }
        InstanceRequest request;
        GVariantIter* args = nullptr;
        GVariantIter* options = nullptr;
        // The two iterators are newly allocated and must be freed, while "&s" only borrows each
        // string from the message, so every string is copied into a wxString before the frees.
        g_variant_get(parameters, "(asa{ss})", &args, &options);
        const gchar* arg = nullptr;
        while (g_variant_iter_next(args, "&s", &arg))
            request.arguments.push_back(wxString::FromUTF8(arg));
        const gchar* key = nullptr;
        const gchar* value = nullptr;
        while (g_variant_iter_next(options, "{&s&s}", &key, &value))
            request.options[wxString::FromUTF8(key)] = wxString::FromUTF8(value);
        g_variant_iter_free(args);
        g_variant_iter_free(options);
        // Answer first: the caller is a process waiting to end, and the handler may run a
        // whole dialog.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (self->handler)
            self->handler(request);
    }
};

wxString InstanceBus::BusName(const wxString& dataDirectory)
{
    // The same directory reached through a link or with a trailing "/" is the same program.
    wxFileName dir = wxFileName::DirName(dataDirectory);
    dir.MakeAbsolute();
    std::string path = dir.GetPath(wxPATH_GET_VOLUME).utf8_string();
    // realpath resolves links and fails for a directory that does not exist; the absolute path is
    // then hashed as it stands.
    if (char* real = realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    g_autofree gchar* hash = g_compute_checksum_for_string(G_CHECKSUM_SHA256, path.c_str(), static_cast<gssize>(path.size()));
    // Only the first 16 of the 64 hex digits of the SHA-256 are kept.
    return wxString("io.github.kestrelmoor.Kestrelmoor.Instance") + wxString::FromAscii(hash).Left(16);
}

InstanceBus::InstanceBus(const wxString& dataDirectory) : m_impl(new Impl), m_busName(BusName(dataDirectory))
{
    // A connection of our own, not the shared one: it can be closed, and losing the bus
    // does not end the program.
    g_autofree gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!address)
        return;
    // The message-bus flag registers the connection with the bus so it can own names. On failure
    // the pointer stays empty, which IsConnected reports and every other method checks first.
    m_impl->connection = GLibPtr<GDBusConnection>(g_dbus_connection_new_for_address_sync(
        address,
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
}

InstanceBus::~InstanceBus()
{
    // Without a connection, Own never gets past its first check, so there is nothing to release.
    if (!m_impl->connection)
        return;
    if (m_impl->registration)
        g_dbus_connection_unregister_object(m_impl->connection.get(), m_impl->registration);
    if (m_impl->introspection)
        g_dbus_node_info_unref(m_impl->introspection);
    // Closing gives the name back at once; the reference goes with m_impl.
    g_dbus_connection_close_sync(m_impl->connection.get(), nullptr, nullptr);
}

bool InstanceBus::IsConnected() const { return static_cast<bool>(m_impl->connection); }

InstanceBus::SendResult InstanceBus::Send(const InstanceRequest& request, wxString* error)
{
    if (!m_impl->connection) {
        *error = _("There is no session bus.");
        return SendResult::Failed;
    }
    GVariantBuilder args;
    g_variant_builder_init(&args, G_VARIANT_TYPE("as"));
    for (const wxString& a : request.arguments)
        g_variant_builder_add(&args, "s", a.utf8_str().data());
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{ss}"));
    for (const auto& [key, value] : request.options)
        g_variant_builder_add(&options, "{ss}", key.utf8_str().data(), value.utf8_str().data());

    g_autoptr(GError) err = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(m_impl->connection.get(), m_busName.utf8_str(), kObjectPath, kInterface,
                                                  "Run", g_variant_new("(asa{ss})", &args, &options), nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &err);
    if (reply)
        return SendResult::Delivered;
    SendResult result = SendResult::Failed;
    g_autofree gchar* remote = g_dbus_error_get_remote_error(err);
    // A name nobody owns comes back as one of these two errors, since NO_AUTO_START keeps the bus
    // from starting a service for it. NoInstance leaves *error untouched; only other failures set
    // it.
    if (g_strcmp0(remote, "org.freedesktop.DBus.Error.ServiceUnknown") == 0
        || g_strcmp0(remote, "org.freedesktop.DBus.Error.NameHasNoOwner") == 0)
        result = SendResult::NoInstance;
    else
        *error = MessageOf(err);
    return result;
}

InstanceBus::OwnResult InstanceBus::Own(Handler handler, wxString* error)
{
    if (!m_impl->connection) {
        *error = _("There is no session bus.");
        return OwnResult::Failed;
    }
    // Parsed once and kept, so a repeated Own reuses it, while the handler is replaced on every
    // call.
    if (!m_impl->introspection)
        m_impl->introspection = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    m_impl->handler = std::move(handler);

    // The object is there before the name, so no request can arrive at nothing.
    static const GDBusInterfaceVTable vtable = {&Impl::OnMethodCall, nullptr, nullptr, {nullptr}};
    g_autoptr(GError) err = nullptr;
    if (!m_impl->registration) {
        m_impl->registration = g_dbus_connection_register_object(
            m_impl->connection.get(), kObjectPath, m_impl->introspection->interfaces[0], &vtable, m_impl.get(), nullptr, &err);
        if (!m_impl->registration) {
            *error = MessageOf(err);
            return OwnResult::Failed;
        }
    }

    // Not queued: a second program must learn now that it is the second.
    const guint32 doNotQueue = 4;
    // Giving the reply type turns a malformed answer into an error here, so the g_variant_get
    // below always reads a well-formed (u).
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        m_impl->connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", m_busName.utf8_str().data(), doNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, &err);
    if (!reply) {
        *error = MessageOf(err);
        return OwnResult::Failed;
    }
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    const guint32 primaryOwner = 1, alreadyOwner = 4;
    // The bus answers 1 when the name is now ours and 4 when this connection held it already, as
    // after an earlier Own. Any other answer means another connection has it.
    return answer == primaryOwner || answer == alreadyOwner ? OwnResult::Owned : OwnResult::Taken;
}
