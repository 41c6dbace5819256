#include "platform/PreviewEngine.h"

#include "platform/PreviewModule.h"
#include "platform/PreviewModuleFile.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <cstdio>

#include <dlfcn.h>

namespace {

wxString& modulePath()
{
    static wxString path;
    return path;
}

bool& loaded()
{
    static bool done = false;
    return done;
}

// The module's table, loaded on first use; null when it cannot be had (said once on stderr).
const PreviewModuleApi* api()
{
    static const PreviewModuleApi* table = [] () -> const PreviewModuleApi* {
        wxString path = modulePath();
        if (path.empty())
            path = FindPreviewModule(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
        if (path.empty()) {
            std::fprintf(stderr, "Kestrelmoor: the preview module %s was not found; files are not previewed\n",
                         KM_PREVIEW_MODULE_FILE);
            return nullptr;
        }
        // Global: the set-up finds the engine's functions among the libraries already loaded.
        void* handle = dlopen(path.fn_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            std::fprintf(stderr, "Kestrelmoor: the preview module cannot be loaded: %s\n", dlerror());
            return nullptr;
        }
        using Entry = const PreviewModuleApi* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, KM_PREVIEW_MODULE_ENTRY));
        const PreviewModuleApi* t = entry ? entry() : nullptr;
        if (!t || t->version != kPreviewModuleVersion) {
            std::fprintf(stderr, "Kestrelmoor: %s belongs to another version of the program; files are not previewed\n",
                         path.utf8_str().data());
            return nullptr;
        }
        loaded() = true;
        return t;
    }();
    return table;
}

} // namespace

void SetPreviewModulePath(const wxString& path)
{
    modulePath() = path;
}

bool IsPreviewModuleLoaded()
{
    return loaded();
}

wxWebView* CreatePreviewWebView(wxWindow* parent, int id, const wxString& name)
{
    const PreviewModuleApi* a = api();
    return a ? a->create(parent, id, name) : nullptr;
}

void SetupPreviewWebView(wxWebView* view, std::function<void(bool ok)> ready)
{
    // Nothing to set up without a view: the module is not loaded for that.
    if (const PreviewModuleApi* a = view ? api() : nullptr)
        a->setup(view, std::move(ready));
}

void SetPreviewAddress(wxWebView* view, const wxString& url)
{
    // Nothing to set up without a view: the module is not loaded for that.
    if (const PreviewModuleApi* a = view ? api() : nullptr)
        a->setAddress(view, url);
}

void SetPreviewUnsupportedHandler(wxWebView* view, PreviewUnsupportedHandler handler)
{
    // Nothing to set up without a view: the module is not loaded for that.
    if (const PreviewModuleApi* a = view ? api() : nullptr)
        a->setUnsupportedHandler(view, std::move(handler));
}

void OpenPreviewLink(wxWebView* view, const wxString& url)
{
    // Nothing to set up without a view: the module is not loaded for that.
    if (const PreviewModuleApi* a = view ? api() : nullptr)
        a->openLink(view, url);
}

void SetPreviewLinkOpener(PreviewLinkOpener opener)
{
    if (const PreviewModuleApi* a = api())
        a->setLinkOpener(std::move(opener));
}

PdfPages RenderPreviewPdf(const wxString& path, int widthPx, int maxPages, const std::function<bool()>& stop)
{
    // Loading the module is the GUI thread's business: a worker only uses it once it is there.
    if (!loaded()) {
        PdfPages none;
        none.status = PdfPages::Unavailable;
        return none;
    }
    return api()->renderPdf(path, widthPx, maxPages, stop);
}
