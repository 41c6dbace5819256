#pragma once
// A pill-shaped radio button. Its group keeps at most one button checked; a click on an
// unchecked button sends wxEVT_BMPRADIOBUTTON_CHANGING for the old button, then for this
// one, then wxEVT_BMPCHECKBOX_CLICKED. A click on the checked button does nothing. Space does
// what a click does.
#include "controls/wxBitmapCheckBox.h"
#include "controls/wxBmpRadioButtonEvent.h"

class wxBitmapRadioGroup;

class wxBitmapRadioButton : public wxBitmapCheckBox
{
public:
    // With a group, the button joins it; with value true it is then selected through the
    // group, which sends the changing events before the constructor returns.
    wxBitmapRadioButton(wxWindow* parent, wxWindowID id, const wxString& label, int pointSize, bool value,
                        wxBitmapRadioGroup* group, const wxPoint& pos = wxDefaultPosition);
    ~wxBitmapRadioButton() override;

    // Sends wxEVT_BMPRADIOBUTTON_CHANGING (with the old state) and then changes the state;
    // nothing when the state is already `value`.
    void SetValueAndNotify(bool value);

    void OnLeftDown(wxMouseEvent& event) override;
    // Selects this button (a click, Space, or an assistive technology's "click"); nothing
    // when it is already checked.
    void Activate() override;

    // As in the toolkit's own radio groups, Tab stops once per group: at the checked button,
    // or at the first one while none is checked. Arrow keys move among the others.
    bool AcceptsFocusFromKeyboard() const override;

private:
    friend class wxBitmapRadioGroup; // forgets itself in buttons that outlive it
    // Makes the parent take the new Tab stop after the checked button changed.
    void RefreshTabStop();

    wxBitmapRadioGroup* m_group; // not owned
};
