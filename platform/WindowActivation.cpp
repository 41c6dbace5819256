#include "platform/WindowActivation.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cstdlib>

namespace {

// "..._TIME<n>" at the end of a startup id carries the X time of the user's action.
guint32 TimeOfStartupId(const wxString& startupId)
{
    const int at = startupId.Find("_TIME");
    if (at == wxNOT_FOUND)
        return 0;
    unsigned long time = 0;
    return startupId.Mid(at + 5).ToULong(&time) ? static_cast<guint32>(time) : 0;
}

} // namespace

wxString StartupNotificationId()
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        // GDK takes DESKTOP_STARTUP_ID out of the environment when it opens the display.
        const gchar* id = gdk_x11_display_get_startup_notification_id(display);
        if (id && *id)
            return wxString::FromUTF8(id);
    }
#endif
    const char* id = std::getenv("DESKTOP_STARTUP_ID");
    return id ? wxString::FromUTF8(id) : wxString();
}

wxString ActivationToken()
{
    static const wxString token = [] {
        const char* value = std::getenv("XDG_ACTIVATION_TOKEN");
        const wxString taken = value ? wxString::FromUTF8(value) : wxString();
        ::unsetenv("XDG_ACTIVATION_TOKEN");
        return taken;
    }();
    return token;
}

void PresentWindow(wxTopLevelWindow* window, const wxString& startupId, const wxString& activationToken)
{
    static_cast<void>(activationToken); // a build without Wayland has no use for it
    if (!window)
        return;
    if (window->IsIconized())
        window->Iconize(false);
    window->Show();
    GtkWidget* widget = window->GetHandle();
    if (!widget || !GTK_IS_WINDOW(widget)) {
        window->Raise();
        return;
    }
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (GDK_IS_WAYLAND_DISPLAY(display)) {
        // Wayland has no user time: GDK presents the window with the token (xdg-activation).
        // Without one the compositor decides, and may only mark the window as wanting
        // attention.
        if (!activationToken.empty())
            gdk_wayland_display_set_startup_notification_id(display, activationToken.utf8_str());
        gtk_window_present_with_time(GTK_WINDOW(widget), GDK_CURRENT_TIME);
        return;
    }
#endif
    guint32 time = TimeOfStartupId(startupId);
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (time == 0 && gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        time = gdk_x11_get_server_time(gdkWindow);
#endif
    gtk_window_present_with_time(GTK_WINDOW(widget), time ? time : GDK_CURRENT_TIME);
    if (!startupId.empty())
        gdk_notify_startup_complete_with_id(startupId.utf8_str());
}
