#include "search/VistaSearchTextCtrl.h"

wxBEGIN_EVENT_TABLE(VistaSearchTextCtrl, wxTextCtrl)
    EVT_TEXT(wxID_ANY, VistaSearchTextCtrl::OnTextEvent)
    EVT_TEXT_ENTER(wxID_ANY, VistaSearchTextCtrl::OnTextEvent)
    EVT_LEFT_DOWN(VistaSearchTextCtrl::OnLeftDown)
wxEND_EVENT_TABLE()

VistaSearchTextCtrl::VistaSearchTextCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, wxNO_BORDER | wxTE_PROCESS_ENTER, wxDefaultValidator, "text")
{
}

void VistaSearchTextCtrl::OnTextEvent(wxCommandEvent& event)
{
    // Up to the search box and no further: the search box alone speaks for the control.
    event.Skip();
    event.ResumePropagation(1);
}

void VistaSearchTextCtrl::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    event.Skip();
    event.ResumePropagation(1);
}
