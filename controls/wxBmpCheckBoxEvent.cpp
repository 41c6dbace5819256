#include "controls/wxBmpCheckBoxEvent.h"

wxDEFINE_EVENT(wxEVT_BMPCHECKBOX_CLICKED, wxBmpCheckBoxEvent);

wxBmpCheckBoxEvent::wxBmpCheckBoxEvent(wxEventType type, int id) : wxNotifyEvent(type, id)
{
    // Nobody can veto a click: the control has already changed when this is sent.
    Allow();
}
