#pragma once
// What the display the program runs on lets it know and do. On X11 a program may ask for any
// key and place its own windows. On Wayland it learns only the modifier keys, and only from
// the seat's keyboard (a kiosk or remote session may have none), and the compositor places
// every window.
#include <wx/string.h>

namespace DisplaySession {

// GDK talks to a Wayland compositor.
bool IsWayland();

// Whether the platform can tell that a key other than a modifier (a letter) is held.
bool CanReadKeys();

// Whether the key is held down now. False whenever the platform cannot tell: a letter on
// Wayland, or no keyboard at all. Modifiers are WXK_CONTROL, WXK_SHIFT and WXK_ALT.
bool IsKeyHeld(int keyCode);

// Whether the program may choose where its windows go (not on Wayland).
bool CanPlaceWindows();

} // namespace DisplaySession
