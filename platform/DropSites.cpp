#include "platform/DropSites.h"

#include <wx/dnd.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace {

// GTK gives a drop to the innermost widget that takes drops: the widgets inside ours
// (the web view inside the scrolled window that the toolkit puts around it) stop taking them.
void stopTakingDrops(GtkWidget* widget)
{
    if (!GTK_IS_CONTAINER(widget))
        return;
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c; c = c->next) {
        GtkWidget* child = GTK_WIDGET(c->data);
        gtk_drag_dest_unset(child);
        stopTakingDrops(child);
    }
}

} // namespace

void LeaveDropsTo(wxWindow* window, wxDropTarget* target)
{
    GtkWidget* widget = window ? window->GetConnectWidget() : nullptr;
    if (!widget || !target)
        return;
    stopTakingDrops(widget);
}

namespace {

bool anyTakesDrops(GtkWidget* widget)
{
    if (!GTK_IS_CONTAINER(widget))
        return false;
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(widget));
    bool takes = false;
    for (GList* c = children; c && !takes; c = c->next) {
        GtkWidget* child = GTK_WIDGET(c->data);
        takes = g_object_get_data(G_OBJECT(child), "gtk-drag-dest") != nullptr || anyTakesDrops(child);
    }
    return takes;
}

} // namespace

bool InnerWidgetsTakeDrops(wxWindow* window)
{
    GtkWidget* widget = window ? window->GetConnectWidget() : nullptr;
    return widget && anyTakesDrops(widget);
}
