#include "platform/DropAction.h"

#include "platform/DisplaySession.h"

#include <gtk/gtk.h>

namespace {

const char* const kChosenAtDrop = "kestrelmoor-action-at-drop";
const gintptr kNoted = gintptr(1) << 30;

// Keeps, on the drag, the action chosen for it at the moment of the drop. On Wayland the
// toolkit answers the drop by offering our preferred action once more, after the compositor's
// drag grab has ended, and the compositor then chooses again without the user's modifiers:
// what counts is its choice while the user still dragged. Runs before any handler of the drop.
gboolean NoteActionAtDrop(GSignalInvocationHint*, guint count, const GValue* params, gpointer)
{
    if (count >= 2 && G_VALUE_HOLDS(&params[1], GDK_TYPE_DRAG_CONTEXT)) {
        if (GObject* context = static_cast<GObject*>(g_value_get_object(&params[1])))
            g_object_set_data(context, kChosenAtDrop,
                              GINT_TO_POINTER(kNoted | gdk_drag_context_get_selected_action(GDK_DRAG_CONTEXT(context))));
    }
    return TRUE; // stays installed
}

GdkDragAction ChosenAction(GdkDragContext* context)
{
    const gintptr noted = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(context), kChosenAtDrop));
    return (noted & kNoted) ? GdkDragAction(noted & ~kNoted) : gdk_drag_context_get_selected_action(context);
}

} // namespace

bool DropAsksForCopy(const wxDropTarget& target, wxDragResult dropAction)
{
    GdkDragContext* context = target.m_dragContext;
    if (context) {
        const GdkDragAction offered = gdk_drag_context_get_actions(context);
        if (!(offered & GDK_ACTION_MOVE))
            return true; // the source lets us copy only (Ctrl on a GTK file manager)
        if (!(offered & GDK_ACTION_COPY))
            return false;
        if (ChosenAction(context) == GDK_ACTION_COPY)
            return true; // the compositor's choice (Wayland), or ours from the source's offer
    } else if (dropAction == wxDragCopy) {
        return true;
    } else if (dropAction != wxDragMove) {
        // No drag in progress: an import the program makes itself.
        return DisplaySession::IsKeyHeld(WXK_CONTROL);
    }
    // On X11 the keyboard is the X server's and answers truly at the drop; on Wayland the
    // program sees no keys during another program's drag, so its answer would be stale.
    return !DisplaySession::IsWayland() && DisplaySession::IsKeyHeld(WXK_CONTROL);
}

void PreferMoveOnDrop(wxDropTarget& target)
{
    target.SetDefaultAction(wxDragMove);
    static const gulong hook = [] {
        const guint signal = g_signal_lookup("drag-drop", GTK_TYPE_WIDGET);
        return signal ? g_signal_add_emission_hook(signal, 0, NoteActionAtDrop, nullptr, nullptr) : 0;
    }();
    static_cast<void>(hook);
}
