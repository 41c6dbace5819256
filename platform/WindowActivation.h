#pragma once
// Bringing a window to the front on behalf of another start of the program, as the desktop's
// focus-stealing prevention allows: on X11 with the user's action's time from the launcher's
// startup notification id, on Wayland with the launcher's activation token.
#include <wx/string.h>

class wxTopLevelWindow;

// The startup notification id this process was started with (a launcher or file manager
// sets it); empty when there is none. Read it before any window of the process is shown.
wxString StartupNotificationId();

// The activation token (XDG_ACTIVATION_TOKEN) a Wayland launcher gave this process; empty
// when there is none. Taken out of the environment on the first call, so that programs
// started from here do not present themselves with it.
wxString ActivationToken();

// Deiconifies, shows and raises the window with focus: on X11 with the time of startupId,
// whose startup notification (the desktop's busy cursor for the start that handed over) then
// ends; on Wayland by handing activationToken to the compositor.
void PresentWindow(wxTopLevelWindow* window, const wxString& startupId, const wxString& activationToken = wxString());
