#pragma once
// Ending the dialogs that wait for an answer when the program must end now (a termination
// signal): each is answered as its close box would answer it.

// Ends every modal dialog the toolkit runs itself (wxDialog::ShowModal) with wxID_CANCEL,
// and every native one (message boxes, which GTK runs in a loop of its own) as if closed.
// True when there was one.
bool CancelModalDialogs();
