#pragma once
// The preview browser's set-up and the addresses it is given. The toolkit's web view hides
// the engine's settings, so the engine-specific part lives here, out of the windows' code.
#include "platform/FileUrl.h"

#include <wx/string.h>

#include <functional>

class wxWebView;

// Makes the view a viewer of local files, not a browser:
// - pages that declare no character set (plain text files above all) read as UTF-8 instead
//   of the engine's Latin-1 default;
// - no script of a page runs, and no page opens a window;
// - nothing is loaded from the network: every load other than a file:, about: or data:
//   address is blocked, in every frame and for every kind of file (HTML, SVG, ...);
// - the main frame shows only the address last given to SetPreviewAddress. A link the user
//   clicks opens in the user's browser (http, https and mailto links) or nowhere;
// - a file that cannot be read shows a page of ours naming it, saying why (the system's
//   words) and what to do, instead of the engine's raw error page.
// Blocking network loads needs a rule list that the engine compiles first; `ready` is called
// on the GUI thread once it is in place (true), or could not be set up (false). Until then,
// and after a failure, the caller must not show a file in the view. Does nothing, and never
// calls `ready`, for a null view or an engine it does not know.
void SetupPreviewWebView(wxWebView* view, std::function<void(bool ok)> ready = {});

// The one address the view's main frame may show (a page given as text shows "about:blank"),
// until the next call. Call before loading it.
void SetPreviewAddress(wxWebView* view, const wxString& url);

// Called when the address last given to SetPreviewAddress turns out to be a file the engine
// has no viewer for (an archive, an office document, a program). The engine would drop it
// and keep showing the page before; instead the load stops and `handler` gets the address,
// while the engine is deciding: it should show something else later, not from within.
using PreviewUnsupportedHandler = std::function<void(const wxString& url)>;
void SetPreviewUnsupportedHandler(wxWebView* view, PreviewUnsupportedHandler handler);

// For the toolkit's new-window event of a preview: opens the address with the link opener
// below when the user clicked a link for it and it is a web or mail address; anything else
// (a page asking for a window by itself, a local file) is dropped.
void OpenPreviewLink(wxWebView* view, const wxString& url);

// What a link clicked in a preview is handed to. The default opens it with the desktop's
// handler for its scheme (GIO), which for web addresses is the user's browser.
using PreviewLinkOpener = std::function<void(const wxString& url)>;
void SetPreviewLinkOpener(PreviewLinkOpener opener);
