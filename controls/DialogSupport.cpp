#include "controls/DialogSupport.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <algorithm>

void FinishDialog(wxDialog& dialog, int code)
{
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
    return y + label->GetSize().y + 4;
}

wxButton* AddOkButton(wxWindow* parent, wxWindowID id, int clientWidth, int y)
{
    auto* ok = new wxButton(parent, id, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    const wxSize size(std::max(60, ok->GetBestSize().x), std::max(22, ok->GetBestSize().y));
    ok->SetSize((clientWidth - size.x) / 2, y, size.x, size.y);
    ok->SetDefault();
    return ok;
}
