/*
 * Helpers for dialogs laid out by hand. Labels and the OK/Cancel pair are placed from a y
 * coordinate that the caller carries down the dialog. Cancel and Escape both call Close, so they
 * answer as the close box does. FinishDialog ends modal and modeless dialogs alike.
 */
#include "controls/DialogSupport.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/stattext.h>

#include <algorithm>

void FinishDialog(wxDialog& dialog, int code)
{
    // EndModal belongs only to a running modal loop, so a dialog shown with Show keeps the code as
    // its return code and is hidden instead.
    if (dialog.IsModal()) {
        dialog.EndModal(code);
    } else {
        dialog.SetReturnCode(code);
        dialog.Hide();
    }
}

bool CloseOnEscape(wxDialog& dialog, const wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE)
        return false;
    dialog.Close();
    return true;
}

int AddFieldLabel(wxWindow* parent, const wxString& text, int x, int y)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxPoint(x, y), wxDefaultSize, 0, "staticText");
    // The next row starts 4 pixels below the label's measured bottom. For example, a label at y 10
    // that is 17 pixels tall returns 31.
    return y + label->GetSize().y + 4;
}

wxButton* MakeCancelButton(wxDialog* dialog)
{
    auto* cancel = new wxButton(dialog, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    // Handled on the button: the dialog's own handling of wxID_CANCEL would end it with
    // that id, while these dialogs answer 0 when closed.
    cancel->Bind(wxEVT_BUTTON, [dialog](wxCommandEvent&) { dialog->Close(); });
    return cancel;
}

wxButton* AddOkCancelButtons(wxDialog* dialog, wxWindowID id, int clientWidth, int y)
{
    const int gap = 12;
    auto* cancel = MakeCancelButton(dialog);
    auto* ok = new wxButton(dialog, id, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    const wxSize best(std::max(ok->GetBestSize().x, cancel->GetBestSize().x),
                      std::max(ok->GetBestSize().y, cancel->GetBestSize().y));
    const wxSize size(std::max(60, best.x), std::max(22, best.y));
    // Worked example: with clientWidth 300, a button width of 80 and the 12-pixel gap, left is
    // (300 - 172) / 2 = 64. Cancel goes at 64 and OK at 156.
    const int left = (clientWidth - 2 * size.x - gap) / 2;
    cancel->SetSize(left, y, size.x, size.y);
    ok->SetSize(left + size.x + gap, y, size.x, size.y);
    // Tab goes from the fields to OK first.
    cancel->MoveAfterInTabOrder(ok);
    ok->SetDefault();
    return ok;
}

void ShiftChildrenBelow(wxWindow* parent, int fromY, int dy)
{
    for (wxWindow* child : parent->GetChildren()) {
        const wxPoint at = child->GetPosition();
        if (at.y >= fromY)
            child->Move(at.x, at.y - dy);
    }
}

int AvailableDialogHeight(const wxWindow* dialog)
{
    const int index = wxDisplay::GetFromWindow(dialog);
    // wxNOT_FOUND means the dialog lies on no display yet, so the first display is used.
    const wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
    // Room for the title bar the window manager adds.
    return display.GetClientArea().height - 40;
}
