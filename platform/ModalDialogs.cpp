/*
 * Answers every open modal dialog as cancelled, in two passes. The first ends wxWidgets' own modal
 * dialogs through EndModal, the second sends visible modal GTK dialogs a delete response; found
 * records whether either pass ended one.
 */
#include "platform/ModalDialogs.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

bool CancelModalDialogs()
{
    bool found = false;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            found = true;
        }
    }
    // Message boxes run in gtk_dialog_run(), which only a response ends.
    g_autoptr(GList) windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWindow* gtkWindow = GTK_WINDOW(w->data);
        if (GTK_IS_DIALOG(gtkWindow) && gtk_window_get_modal(gtkWindow) && gtk_widget_get_visible(GTK_WIDGET(gtkWindow))) {
            // GTK_RESPONSE_DELETE_EVENT is the response a dialog gets when its window is closed.
            gtk_dialog_response(GTK_DIALOG(gtkWindow), GTK_RESPONSE_DELETE_EVENT);
            found = true;
        }
    }
    return found;
}
