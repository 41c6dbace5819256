#pragma once
// The borderless text entry inside a VistaSearchCtrl. It passes its text events and the
// clicks on it one level up, to the search box, which decides what they mean.
#include <wx/textctrl.h>

class VistaSearchTextCtrl : public wxTextCtrl
{
public:
    VistaSearchTextCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

private:
    void OnTextEvent(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
