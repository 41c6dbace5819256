#pragma once
// Bringing a window to the front on behalf of another start of the program, as the desktop's
// focus-stealing prevention allows: with the user's action's time from the launcher's
// startup notification id when there is one.
#include <wx/string.h>

class wxTopLevelWindow;

// The startup notification id this process was started with (a launcher or file manager
// sets it); empty when there is none. Read it before any window of the process is shown.
wxString StartupNotificationId();

// Deiconifies, shows and raises the window with focus, and ends the startup notification
// of startupId (the desktop's busy cursor for the start that handed over).
void PresentWindow(wxTopLevelWindow* window, const wxString& startupId);
