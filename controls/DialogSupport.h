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

// "Cancel" and "OK" side by side (OK at the right, as GTK dialogs have them), each at least
// 60 x 22, the pair centred across `clientWidth` with its top at `y`. OK (id `id`) is the
// default button; Cancel closes the dialog as its close box and Escape do. Returns OK.
wxButton* AddOkCancelButtons(wxDialog* dialog, wxWindowID id, int clientWidth, int y);

// A "Cancel" button for a dialog laid out with sizers: closes it as the close box does.
wxButton* MakeCancelButton(wxDialog* dialog);

// Moves every child of `parent` whose top is at or below `fromY` up by `dy` pixels.
void ShiftChildrenBelow(wxWindow* parent, int fromY, int dy);

// The height, in the dialog's units, of the work area of the display the dialog will be on.
int AvailableDialogHeight(const wxWindow* dialog);
