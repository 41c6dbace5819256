/*
 * Defines the pane event types and sends one through a pane's own handler, stamped with that pane
 * as the source and with its id.
 */
#include "controls/PaneEvents.h"

#include <wx/window.h>

wxDEFINE_EVENT(EVT_PANE_DOCUMENTS_CHANGED, PaneEvent);
wxDEFINE_EVENT(EVT_PANE_TAGS_CHANGED, PaneEvent);
wxDEFINE_EVENT(EVT_PANE_TAG_CHOSEN, PaneEvent);
wxDEFINE_EVENT(EVT_PANE_SEARCH_CHANGED, PaneEvent);
wxDEFINE_EVENT(EVT_PANE_DOCUMENT_SELECTED, PaneEvent);

void ReportFromPane(wxWindow* pane, PaneEvent& event)
{
    // A null pane sends nothing.
    if (!pane)
        return;
    event.SetEventObject(pane);
    event.SetId(pane->GetId());
    pane->GetEventHandler()->ProcessEvent(event);
}
