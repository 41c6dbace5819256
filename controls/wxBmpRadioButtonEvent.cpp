#include "controls/wxBmpRadioButtonEvent.h"

wxDEFINE_EVENT(wxEVT_BMPRADIOBUTTON_CHANGING, wxBmpRadioButtonEvent);

wxBmpRadioButtonEvent::wxBmpRadioButtonEvent(wxEventType type, int id) : wxNotifyEvent(type, id)
{
    // The change goes ahead whatever a handler says.
    Allow();
}
