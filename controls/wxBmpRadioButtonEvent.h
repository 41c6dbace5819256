#pragma once
// A wxBitmapRadioButton is about to change state. `value` is its state *before* the
// change: the button that is becoming the checked one reports false, the one being
// unchecked reports true. Sent synchronously while the group is switching; cannot be vetoed.
#include <wx/event.h>

class wxBmpRadioButtonEvent : public wxNotifyEvent
{
public:
    explicit wxBmpRadioButtonEvent(wxEventType type = wxEVT_NULL, int id = 0);

    bool GetValue() const { return value; }
    // Copies `value` too, so the event survives being queued (QueueEvent, CallAfter).
    wxEvent* Clone() const override { return new wxBmpRadioButtonEvent(*this); }

    bool value = false;
};

wxDECLARE_EVENT(wxEVT_BMPRADIOBUTTON_CHANGING, wxBmpRadioButtonEvent);

typedef void (wxEvtHandler::*wxBmpRadioButtonEventFunction)(wxBmpRadioButtonEvent&);
#define wxBmpRadioButtonEventHandler(func) wxEVENT_HANDLER_CAST(wxBmpRadioButtonEventFunction, func)

// Static event table entry, e.g. EVT_BMPRADIOBUTTON_CHANGING(wxID_ANY, TagPanel::OnTagChanging).
#define EVT_BMPRADIOBUTTON_CHANGING(id, func) \
    wx__DECLARE_EVT1(wxEVT_BMPRADIOBUTTON_CHANGING, id, wxBmpRadioButtonEventHandler(func))
