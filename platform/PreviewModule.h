#pragma once
// The preview's web engine (the toolkit's web view, WebKit and our set-up of it) is a module
// of ours, kestrelmoor-preview.so, loaded the first time a preview is made: linking it into
// the program would load some eighty libraries at every start, preview or not. This is the
// table of functions the module hands the program; both are built from one tree, so C++
// types cross freely.
#include "platform/PdfPages.h"
#include "platform/WebViewSetup.h"

#include <wx/string.h>

class wxWindow;
class wxWebView;

struct PreviewModuleApi
{
    // Changes whenever this table does; a module of another version is not used.
    unsigned version;
    // A web view child of parent, showing about:blank, whose new-window requests go to
    // OpenPreviewLink; null when no engine could be made.
    wxWebView* (*create)(wxWindow* parent, int id, const wxString& name);
    void (*setup)(wxWebView* view, std::function<void(bool ok)> ready);
    void (*setAddress)(wxWebView* view, const wxString& url);
    void (*setUnsupportedHandler)(wxWebView* view, PreviewUnsupportedHandler handler);
    void (*openLink)(wxWebView* view, const wxString& url);
    void (*setLinkOpener)(PreviewLinkOpener opener);
    PdfPages (*renderPdf)(const wxString& path, int widthPx, int maxPages, const std::function<bool()>& stop);
};

constexpr unsigned kPreviewModuleVersion = 2;
#define KM_PREVIEW_MODULE_ENTRY "kestrelmoor_preview_module"
#define KM_PREVIEW_MODULE_FILE "kestrelmoor-preview.so"
