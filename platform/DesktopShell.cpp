/*
 * Connects the program to desktop services through GLib, GIO and GTK. ShowItemsInFileManager sends
 * the files' URIs in one asynchronous D-Bus call, on the session bus or on the address set by
 * SetFileManagerBusAddress, and shown opens the first file's folder when that call fails. The same
 * folder is opened at once when no bus connection can be made. ChooseApplicationAndOpen runs GTK's
 * modal application chooser and launches the chosen application with every path. ClipboardWatch
 * ties the clipboard's owner-change signal to its stored callback until it is destroyed.
 */
#include "platform/DesktopShell.h"

#include "platform/GLibPtr.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <wx/translation.h>
#include <wx/window.h>

#include <memory>

namespace {

// A function-local static, so the address exists before first use; empty selects the session bus.
wxString& busAddress()
{
    static wxString address;
    return address;
}

// The folder of the file, opened as a folder: what is left when no file manager takes the call.
void openFolderOf(const std::string& path)
{
    g_autofree gchar* dir = g_path_get_dirname(path.c_str());
    g_autofree gchar* uri = g_filename_to_uri(dir, nullptr, nullptr);
    if (uri)
        g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
}

struct ShowCall
{
    std::string firstPath;
    GLibPtr<GDBusConnection> connection;
};

void shown(GObject* source, GAsyncResult* result, gpointer data)
{
    // Takes back ownership of the ShowCall released into the call, so the path and the connection
    // are freed on every outcome; the connection stays open until the reply comes.
    std::unique_ptr<ShowCall> call(static_cast<ShowCall*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // The reply itself is dropped: any error, including the 20000 ms timeout or no owner of the
    // bus name, falls back to the folder.
    if (error)
        openFolderOf(call->firstPath);
}

} // namespace

void SetFileManagerBusAddress(const wxString& address)
{
    busAddress() = address;
}

void ShowItemsInFileManager(const std::vector<wxString>& paths, const wxString& startupId)
{
    if (paths.empty())
        return;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const wxString& path : paths) {
        g_autofree gchar* uri = g_filename_to_uri(path.fn_str(), nullptr, nullptr);
        // A path that cannot become a URI is skipped, so the list may be empty and the call is
        // still made.
        if (uri)
            g_variant_builder_add(&uris, "s", uri);
    }
    auto call = std::make_unique<ShowCall>();
    // The fallback uses the first path even when its own URI could not be built.
    call->firstPath = std::string(paths.front().fn_str());
    g_autoptr(GError) error = nullptr;
    if (busAddress().empty())
        call->connection = GLibPtr<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    else
        call->connection = GLibPtr<GDBusConnection>(g_dbus_connection_new_for_address_sync(
            busAddress().utf8_str().data(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error));
    if (!call->connection) {
        // g_variant_new never consumed the builder on this path, so it is cleared here.
        g_variant_builder_clear(&uris);
        openFolderOf(call->firstPath);
        return;
    }
    // A file manager started for the call may take a few seconds; the window goes on meanwhile.
    GDBusConnection* connection = call->connection.get();
    g_dbus_connection_call(connection, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems",
                           g_variant_new("(ass)", &uris, startupId.utf8_str().data()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, shown, call.release());
}

wxString ChooseApplicationAndOpen(wxWindow* parent, const std::vector<wxString>& paths)
{
    if (paths.empty())
        return wxString();
    g_autoptr(GFile) first = g_file_new_for_path(paths.front().fn_str());
    // The dialog is made transient for the parent's toplevel; a null parent gives an unowned
    // dialog.
    GtkWindow* owner = parent ? GTK_WINDOW(gtk_widget_get_toplevel(parent->GetHandle())) : nullptr;
    GtkWidget* dialog = gtk_app_chooser_dialog_new(owner, GTK_DIALOG_MODAL, first);
    gtk_app_chooser_widget_set_show_all(
        GTK_APP_CHOOSER_WIDGET(gtk_app_chooser_dialog_get_widget(GTK_APP_CHOOSER_DIALOG(dialog))), TRUE);
    g_autoptr(GAppInfo) app = nullptr;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK)
        app = gtk_app_chooser_get_app_info(GTK_APP_CHOOSER(dialog));
    gtk_widget_destroy(dialog);
    if (!app)
        return wxString();

    g_autolist(GFile) files = nullptr;
    // Walking backwards while prepending keeps the paths' order without a walk to the list's end
    // for each file.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it)
        files = g_list_prepend(files, g_file_new_for_path(it->fn_str()));
    g_autoptr(GError) error = nullptr;
    // GIO starts a program that takes one file at a time once for each file.
    wxString problem;
    // When no GError is set, the reason after the colon stays empty.
    if (!g_app_info_launch(app, files, nullptr, &error))
        // TRANSLATORS: the first %s is an application's name, the second the system's reason.
        problem = wxString::Format(_("%s could not be started: %s"), wxString::FromUTF8(g_app_info_get_display_name(app)),
                                   error ? wxString::FromUTF8(error->message) : wxString());
    return problem;
}

namespace {

void clipboardOwnerChanged(GtkClipboard*, GdkEvent*, gpointer data)
{
    // data is the watch's own m_changed, so the handler must be disconnected before the object
    // goes, as the destructor does.
    auto* changed = static_cast<std::function<void()>*>(data);
    if (*changed)
        (*changed)();
}

} // namespace

ClipboardWatch::ClipboardWatch(std::function<void()> changed) : m_changed(std::move(changed))
{
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (clipboard)
        m_handler = g_signal_connect(clipboard, "owner-change", G_CALLBACK(clipboardOwnerChanged), &m_changed);
}

ClipboardWatch::~ClipboardWatch()
{
    // m_handler stays 0 when no clipboard was found, and then there is nothing to disconnect.
    if (m_handler)
        g_signal_handler_disconnect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), m_handler);
}
