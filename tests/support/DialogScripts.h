#pragma once
// Scripted answers for the program's own modal dialogs in GUI tests.
#include "tests/support/GuiTestSupport.h"

#include <wx/button.h>

#include <functional>

// Plays the user's part in a dialog of type T while the test hook "shows" it (typing,
// clicking its controls), then reports the return code the dialog's own handlers left.
template <class T>
class ExpectScripted : public wxExpectModalBase<T, ExpectScripted<T>>
{
public:
    explicit ExpectScripted(std::function<void(T&)> script) : m_script(std::move(script)) {}

protected:
    int OnInvoked(T* dlg) const override
    {
        m_script(*dlg);
        return dlg->GetReturnCode();
    }

private:
    std::function<void(T&)> m_script;
};

// Sends a click of the button to its dialog, as the user's click would.
inline void ClickButton(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// Sends a left button press to the window, which is what toggles the program's bitmap
// check boxes and radio buttons.
inline void ClickDown(wxWindow* window)
{
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(down);
}
