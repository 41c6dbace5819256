// The one symbol the preview module exports.
#include "platform/PreviewModule.h"

#include <wx/webview.h>

namespace {

wxWebView* create(wxWindow* parent, int id, const wxString& name)
{
    wxWebView* view = wxWebView::New(parent, id, "about:blank", wxDefaultPosition, wxDefaultSize,
                                     wxWebViewBackendDefault, 0, name);
    // The toolkit turns every new window down itself; a link the user clicked that asked for
    // one still opens, in the user's browser.
    if (view)
        view->Bind(wxEVT_WEBVIEW_NEWWINDOW, [view](wxWebViewEvent& event) { OpenPreviewLink(view, event.GetURL()); });
    return view;
}

const PreviewModuleApi kApi = {
    kPreviewModuleVersion, create, SetupPreviewWebView, SetPreviewAddress, SetPreviewUnsupportedHandler,
    OpenPreviewLink,       SetPreviewLinkOpener, RenderPdfPages,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const PreviewModuleApi* kestrelmoor_preview_module()
{
    return &kApi;
}
