#pragma once
// Focus for windows that answer an action the user took in another program (a drop from a
// file manager): the desktop's focus-stealing prevention lets a new window take the focus
// only when it carries the time of a user action newer than the focused window's.
class wxWindow;
class wxTopLevelWindow;

// Records the X time of the user's action (for example the drop's time) for the program's
// display, so that windows shown from now on carry it. 0 does nothing.
void NoteUserActionTime(wxWindow* anyWindow, unsigned long time);

// Shows and raises a window with focus as answer to the user's action at time.
void PresentWithTime(wxTopLevelWindow* window, unsigned long time);

// The user time a shown top-level window carries for the window manager (0 when none).
unsigned long UserTimeOf(wxTopLevelWindow* window);

// The X server's time now (0 when it cannot be asked), as a user action happening now has.
unsigned long CurrentServerTime(wxWindow* anyWindow);
