#pragma once
// Steps the program's own dialogs share.
#include <wx/string.h>

class wxButton;
class wxDialog;
class wxKeyEvent;
class wxWindow;

// Ends the modal loop with `code`, or, for a dialog shown without one, only hides it and
// leaves `code` as its return code.
void FinishDialog(wxDialog& dialog, int code);

// Escape closes the dialog as its close box would (without a Cancel button the toolkit
// ignores it); true when the key was Escape.
bool CloseOnEscape(wxDialog& dialog, const wxKeyEvent& event);

// A field's label at (x, y) in a dialog laid out by hand; returns where the field goes: the
// label's real height (GTK labels are taller than the classic 20 pixels) and 4 pixels below.
int AddFieldLabel(wxWindow* parent, const wxString& text, int x, int y);

// The "OK" button of a dialog laid out by hand: at least 60 x 22, centred across
// `clientWidth` with its top at `y`, and the default button.
wxButton* AddOkButton(wxWindow* parent, wxWindowID id, int clientWidth, int y);
