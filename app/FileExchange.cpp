/*
 * Wires the main window's exchange of files with other programs. The search box's text control and
 * the preview browser get drop targets, and a frame-wide key hook handles Ctrl+C, Ctrl+X and
 * Ctrl+V. The browser's target is set through a callback because the browser exists only after the
 * preview is first shown. Everything brought in goes to sink.
 */
#include "app/FileExchange.h"

#include "detail/DetailWindow.h"
#include "filelist/FileDrops.h"
#include "filelist/ImportSink.h"
#include "platform/DropSites.h"
#include "search/TopPanel.h"
#include "search/VistaSearchCtrl.h"
#include "search/VistaSearchTextCtrl.h"

#include <wx/frame.h>
#include <wx/webview.h>

namespace {

// Whether keys typed now go to a text (an entry, the description) or the preview, where
// Ctrl+C, Ctrl+X and Ctrl+V keep their meaning for text.
bool focusTakesText(wxFrame* frame, DetailWindow* detail)
{
    wxWindow* focus = wxWindow::FindFocus();
    // No focus, or focus in another top-level window such as a dialog, counts as text, so the keys
    // are left alone.
    if (!focus || wxGetTopLevelParent(focus) != frame)
        return true;
    wxWindow* browser = detail ? static_cast<wxWindow*>(detail->GetBrowser()) : nullptr;
    // Walks up the parents because the focused window may be an inner child of a text entry or of
    // the browser.
    for (wxWindow* w = focus; w; w = w->GetParent()) {
        if (dynamic_cast<wxTextEntry*>(w) || (browser && w == browser))
            return true;
    }
    return false;
}

} // namespace

void InstallFileExchange(wxFrame* frame, ImportSink& sink, ListPanel* list, TopPanel* top, DetailWindow* detail)
{
    if (top) {
        if (VistaSearchCtrl* box = top->GetSearchBox())
            box->GetTextCtrl()->SetDropTarget(new ImportDropTarget(sink));
    }
    if (detail) {
        // The browser is made the first time the preview is shown.
        detail->CallWhenBrowserMade([&sink](wxWebView* browser) {
            auto* target = new ImportDropTarget(sink);
            browser->SetDropTarget(target);
            LeaveDropsTo(browser, target);
        });
    }
    // sink is captured by reference, so it must outlive the frame's key hook and the browser
    // callback.
    frame->Bind(wxEVT_CHAR_HOOK, [frame, &sink, list, detail](wxKeyEvent& event) {
        // Skipped first, so the key goes on to its usual handler unless an operation below takes
        // it and calls Skip(false).
        event.Skip();
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+C and other combinations pass through
        // untouched.
        if (event.GetModifiers() != wxMOD_CONTROL || focusTakesText(frame, detail))
            return;
        switch (event.GetKeyCode()) {
        case 'C':
            if (CopySelectedFiles(list, ClipboardOperation::Copy))
                event.Skip(false);
            break;
        case 'X':
            if (CopySelectedFiles(list, ClipboardOperation::Cut))
                event.Skip(false);
            break;
        case 'V':
            if (FileClipboardIO::Paste(sink))
                event.Skip(false);
            break;
        default:
            break;
        }
    });
}
