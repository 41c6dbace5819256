#pragma once
#include "folders/FolderDialog.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <functional>

// Plays the user's part while the folder dialog is "shown" by the test hook: the dialog is
// really put on screen (so focus and keys work), the script runs, and the return code the
// dialog's own handlers left is what ShowModal gives.
class DriveFolderDialog : public wxExpectModalBase<FolderDialog, DriveFolderDialog>
{
public:
    explicit DriveFolderDialog(std::function<void(FolderDialog&)> script) : m_script(std::move(script)) {}

protected:
    int OnInvoked(FolderDialog* dlg) const override
    {
        dlg->Show();
        PumpEvents(50);
        m_script(*dlg);
        return dlg->GetReturnCode();
    }

private:
    std::function<void(FolderDialog&)> m_script;
};

// The "Input error" box with exactly this text.
class ExpectInputError : public wxExpectModalBase<wxMessageDialog, ExpectInputError>
{
public:
    explicit ExpectInputError(const wxString& text) : m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetCaption(), "Input error");
        EXPECT_EQ(dlg->GetMessage(), m_text);
        return wxID_OK;
    }

private:
    wxString m_text;
};

inline void PressOK(FolderDialog& dlg)
{
    wxCommandEvent click(wxEVT_BUTTON, FolderDialog::ID_OK);
    click.SetEventObject(dlg.GetOkButton());
    dlg.GetOkButton()->GetEventHandler()->ProcessEvent(click);
}

// Types a name, picks an icon and presses OK.
inline std::function<void(FolderDialog&)> Answer(const wxString& name, int icon = 0)
{
    return [name, icon](FolderDialog& dlg) {
        dlg.GetNameCtrl()->SetValue(name);
        dlg.GetIconCombo()->SetSelection(icon);
        PressOK(dlg);
    };
}

inline std::function<void(FolderDialog&)> CloseBox()
{
    return [](FolderDialog& dlg) { dlg.Close(); };
}
