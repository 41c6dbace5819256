#pragma once
// A click on a wxBitmapCheckBox or wxBitmapRadioButton. A command event, so it travels up
// to the parent windows; `value` is the control's state after the click (always true when
// a radio button sends it).
#include <wx/event.h>

class wxBmpCheckBoxEvent : public wxNotifyEvent
{
public:
    explicit wxBmpCheckBoxEvent(wxEventType type = wxEVT_NULL, int id = 0);

    bool GetValue() const { return value; }
    // Copies `value` too, so the event survives being queued (QueueEvent, CallAfter).
    wxEvent* Clone() const override { return new wxBmpCheckBoxEvent(*this); }

    bool value = false;
};

wxDECLARE_EVENT(wxEVT_BMPCHECKBOX_CLICKED, wxBmpCheckBoxEvent);

typedef void (wxEvtHandler::*wxBmpCheckBoxEventFunction)(wxBmpCheckBoxEvent&);
#define wxBmpCheckBoxEventHandler(func) wxEVENT_HANDLER_CAST(wxBmpCheckBoxEventFunction, func)

// Static event table entry, e.g. EVT_BMPCHECKBOX_CLICKED(wxID_ANY, DetailPanel::OnTagBoxClicked).
#define EVT_BMPCHECKBOX_CLICKED(id, func) \
    wx__DECLARE_EVT1(wxEVT_BMPCHECKBOX_CLICKED, id, wxBmpCheckBoxEventHandler(func))
