/*
 * Defines the wxEVT_VISTASEARCH_CHANGED event type and registers the event class with wxWidgets'
 * class info.
 */
#include "search/VistaSearchButtonEvent.h"

wxDEFINE_EVENT(wxEVT_VISTASEARCH_CHANGED, VistaSearchButtonEvent);

wxIMPLEMENT_DYNAMIC_CLASS(VistaSearchButtonEvent, wxNotifyEvent);

VistaSearchButtonEvent::VistaSearchButtonEvent(wxEventType type, int id) : wxNotifyEvent(type, id)
{
}
