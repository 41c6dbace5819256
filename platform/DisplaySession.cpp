#include "platform/DisplaySession.h"

#include <wx/defs.h>
#include <wx/utils.h>

#include <gtk/gtk.h>
#include <dlfcn.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace {

bool IsX11()
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display);
#else
    return false;
#endif
}

// The modifier mask GTK reports for a modifier key; 0 for any other key.
guint ModifierMask(int keyCode)
{
    switch (keyCode) {
    case WXK_CONTROL:
        return GDK_CONTROL_MASK;
    case WXK_SHIFT:
        return GDK_SHIFT_MASK;
    case WXK_ALT:
        return GDK_MOD1_MASK;
    default:
        return 0;
    }
}

// The keymap of the default seat's keyboard; null when the seat has no keyboard (or there
// is no seat: a compositor without input devices).
GdkKeymap* KeyboardKeymap()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    if (!seat || !(gdk_seat_get_capabilities(seat) & GDK_SEAT_CAPABILITY_KEYBOARD) || !gdk_seat_get_keyboard(seat))
        return nullptr;
    return gdk_keymap_get_for_display(display);
}

} // namespace

// A Wayland compositor may offer no seat at all (a kiosk or remote session before its input
// devices come). GDK then crashes when asked for the "client pointer", which the toolkit asks
// for whenever a dialog is shown modally (to release a mouse grab first). This definition
// stands in for GDK's own (the program's symbols come first for the libraries it loads) and
// answers "no pointer" while there is no seat; otherwise it asks GDK.
extern "C" GdkDevice* gdk_device_manager_get_client_pointer(GdkDeviceManager* manager)
{
    using Function = GdkDevice* (*)(GdkDeviceManager*);
    static const Function gdks = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, "gdk_device_manager_get_client_pointer"));
    GdkDisplay* display = manager ? gdk_device_manager_get_display(manager) : nullptr;
    if (!display || !gdk_display_get_default_seat(display) || !gdks)
        return nullptr;
    return gdks(manager);
}

namespace DisplaySession {

bool IsWayland()
{
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
#else
    return false;
#endif
}

bool CanReadKeys()
{
    // The X server answers for every key (the toolkit asks it for the whole keymap).
    return IsX11();
}

bool IsKeyHeld(int keyCode)
{
    if (IsX11())
        return wxGetKeyState(static_cast<wxKeyCode>(keyCode));
    const guint mask = ModifierMask(keyCode);
    if (mask == 0)
        return false; // Wayland tells a program its modifiers, never its other keys
    // Asked of the seat's keyboard directly: the toolkit's own query assumes one exists.
    GdkKeymap* keymap = KeyboardKeymap();
    return keymap && (gdk_keymap_get_modifier_state(keymap) & mask) != 0;
}

bool CanPlaceWindows() { return !IsWayland(); }

} // namespace DisplaySession
