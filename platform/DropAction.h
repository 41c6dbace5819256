#pragma once
// Whether a drop copies the files or moves them (the default, Ctrl for a copy), read from the
// drop itself, because that is where both X11 and Wayland put the user's choice: a GTK file
// manager on X11 offers only copying while Ctrl is held, and a Wayland compositor chooses the
// drop's action from the modifiers held during the drag (the program itself sees no keys
// then). A global key query is right only on X11, and crashes on Wayland without a keyboard.
#include <wx/dnd.h>

// For a drop target that prefers moving (PreferMoveOnDrop), while a drop is delivered to it
// (inside OnData): true for a copy. The action the drop carries (the one the toolkit passes to
// OnData) decides; on X11 a Ctrl held at the drop also copies, for sources that do not narrow
// their offer. With no drag in progress (an import made by the program) Ctrl held decides.
bool DropAsksForCopy(const wxDropTarget& target, wxDragResult dropAction);

// Tells the drag, while it moves over the target, that a drop there moves the files unless the
// user (or the source) asks for a copy; the source's cursor then says so too.
void PreferMoveOnDrop(wxDropTarget& target);
