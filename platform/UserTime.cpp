/*
 * Passes X11 user-action timestamps between wxWidgets windows and GDK, the times a window manager
 * weighs when a window asks to come forward. NoteUserActionTime records a time on the display, and
 * PresentWithTime stamps one top-level window and presents it. UserTimeOf reads a window's
 * recorded time back from its X properties, and CurrentServerTime asks the X server for its clock.
 * On a GDK backend other than X11 the reading calls return 0 and only the present still acts.
 */
#include "platform/UserTime.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {

// Goes up to the top-level window, whose GdkWindow carries the user time; null for a null window,
// for one with no top-level, or before GTK has realised it.
GdkWindow* gdkWindowOf(wxWindow* window)
{
    if (!window)
        return nullptr;
    wxWindow* top = wxGetTopLevelParent(window);
    GtkWidget* widget = top ? top->GetHandle() : nullptr;
    return widget ? gtk_widget_get_window(widget) : nullptr;
}

} // namespace

void NoteUserActionTime(wxWindow* anyWindow, unsigned long time)
{
    // 0 stands for no known time and is never recorded.
    if (time == 0)
        return;
#ifdef GDK_WINDOWING_X11
    // GDK keeps the newest user time of the display and gives it to every window it maps.
    GdkWindow* gdkWindow = gdkWindowOf(anyWindow);
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        gdk_x11_window_set_user_time(gdkWindow, static_cast<guint32>(time));
#else
    (void)anyWindow;
#endif
}

void PresentWithTime(wxTopLevelWindow* window, unsigned long time)
{
    if (!window)
        return;
    GtkWidget* widget = window->GetHandle();
    // A handle that is not a GtkWindow falls back to wx's own Raise, with no time.
    if (!widget || !GTK_IS_WINDOW(widget)) {
        window->Raise();
        return;
    }
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (time && gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        gdk_x11_window_set_user_time(gdkWindow, static_cast<guint32>(time));
#endif
    // GDK_CURRENT_TIME is passed when no time was given.
    gtk_window_present_with_time(GTK_WINDOW(widget), time ? static_cast<guint32>(time) : GDK_CURRENT_TIME);
}

unsigned long UserTimeOf(wxTopLevelWindow* window)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gdkWindowOf(window);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return 0;
    // Asks for one long's worth of the property and accepts it only when the format is 32-bit and
    // that many bytes came back.
    auto readLong = [](GdkWindow* w, const char* property, const char* type, unsigned long* value) {
        GdkAtom actualType = GDK_NONE;
        gint format = 0, length = 0;
        g_autofree guchar* data = nullptr;
        const bool ok = gdk_property_get(w, gdk_atom_intern(property, FALSE), gdk_atom_intern(type, FALSE), 0,
                                         sizeof(long), FALSE, &actualType, &format, &length, &data) &&
                        data && format == 32 && length >= static_cast<gint>(sizeof(long));
        if (ok)
            *value = *reinterpret_cast<unsigned long*>(data);
        return ok;
    };
    unsigned long time = 0;
    if (readLong(gdkWindow, "_NET_WM_USER_TIME", "CARDINAL", &time))
        return time;
    // GDK puts the time on a hidden focus window when the window manager asks for one.
    unsigned long focusWindow = 0;
    // The value read here is the X id of GDK's focus window, where the time is looked up next.
    if (!readLong(gdkWindow, "_NET_WM_USER_TIME_WINDOW", "WINDOW", &focusWindow) || focusWindow == 0)
        return 0;
    // Wraps the existing X window without creating one; g_autoptr drops the reference on return.
    g_autoptr(GdkWindow) foreign = gdk_x11_window_foreign_new_for_display(gdk_window_get_display(gdkWindow),
                                                                static_cast<Window>(focusWindow));
    if (!foreign)
        return 0;
    if (!readLong(foreign, "_NET_WM_USER_TIME", "CARDINAL", &time))
        time = 0;
    return time;
#else
    (void)window;
    return 0;
#endif
}

unsigned long CurrentServerTime(wxWindow* anyWindow)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gdkWindowOf(anyWindow);
    // Needs a round trip to the X server; 0 when there is no X11 window to ask through.
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        return gdk_x11_get_server_time(gdkWindow);
#else
    (void)anyWindow;
#endif
    return 0;
}
