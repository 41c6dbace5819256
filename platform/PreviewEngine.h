#pragma once
// The program's side of the preview module (PreviewModule.h): it is loaded on the first call
// of any preview function (WebViewSetup.h) and stays loaded. Without the module every
// function does nothing and CreatePreviewWebView gives null, as with no engine at all.
#include "platform/PdfPages.h"
#include "platform/WebViewSetup.h"

class wxWindow;
class wxWebView;

// A web view child of parent showing about:blank, its new-window requests handed to
// OpenPreviewLink; null when the module or the engine is not there.
wxWebView* CreatePreviewWebView(wxWindow* parent, int id, const wxString& name);

// Whether the module has been loaded in this run.
bool IsPreviewModuleLoaded();

// Loads the module from this file instead of looking for it beside the program (tests, whose
// programs live elsewhere in the build tree). Call before the first preview.
void SetPreviewModulePath(const wxString& path);

// RenderPdfPages (PdfPages.h) of the module, which holds the PDF renderer. Unavailable until
// the module has been loaded on the GUI thread (by making a web view); then safe on a worker.
PdfPages RenderPreviewPdf(const wxString& path, int widthPx, int maxPages, const std::function<bool()>& stop = {});
