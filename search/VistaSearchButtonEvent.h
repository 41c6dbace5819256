#pragma once
// Sent by a VistaSearchCtrl whenever its text changes or its clear button is pressed. It
// carries no text: the receiver reads VistaSearchCtrl::GetValue. A command event, so it
// travels from the search box up to the window that holds it.
#include <wx/event.h>

class VistaSearchButtonEvent : public wxNotifyEvent
{
public:
    explicit VistaSearchButtonEvent(wxEventType type = wxEVT_NULL, int id = 0);

    wxEvent* Clone() const override { return new VistaSearchButtonEvent(*this); }

private:
    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(VistaSearchButtonEvent);
};

wxDECLARE_EVENT(wxEVT_VISTASEARCH_CHANGED, VistaSearchButtonEvent);

typedef void (wxEvtHandler::*VistaSearchButtonEventFunction)(VistaSearchButtonEvent&);
#define VistaSearchButtonEventHandler(func) wxEVENT_HANDLER_CAST(VistaSearchButtonEventFunction, func)

// Static event table entry, e.g. EVT_VISTASEARCH_CHANGED(wxID_ANY, TopPanel::OnSearch).
#define EVT_VISTASEARCH_CHANGED(id, func) \
    wx__DECLARE_EVT1(wxEVT_VISTASEARCH_CHANGED, id, VistaSearchButtonEventHandler(func))
