#include "platform/WebViewSetup.h"

#include <dlfcn.h>
#include <glib-object.h>
#include <glib.h>

#include <wx/webview.h>

void SetupPreviewWebView(wxWebView* view)
{
    if (!view)
        return;
    // The WebKitGTK backend hands out its WebKitWebView. Its settings object has no readable
    // property, only a getter; that getter is looked up in the WebKit library the toolkit has
    // already loaded, so no WebKit headers or link flags are needed here.
    auto* native = static_cast<GObject*>(view->GetNativeBackend());
    if (!native || !G_IS_OBJECT(native))
        return;
    using GetSettings = GObject* (*)(gpointer webView);
    auto getSettings = reinterpret_cast<GetSettings>(dlsym(RTLD_DEFAULT, "webkit_web_view_get_settings"));
    if (!getSettings)
        return;
    GObject* settings = getSettings(native);
    if (settings && G_IS_OBJECT(settings) &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(settings), "default-charset"))
        g_object_set(settings, "default-charset", "UTF-8", nullptr);
}

wxString FileUrlFromPath(const wxString& path)
{
    // File names are bytes in the file-name encoding; g_filename_to_uri escapes those bytes.
    const wxCharBuffer bytes = path.fn_str();
    if (!bytes.data() || !g_path_is_absolute(bytes.data()))
        return wxString();
    gchar* uri = g_filename_to_uri(bytes.data(), nullptr, nullptr);
    if (!uri)
        return wxString();
    wxString result = wxString::FromUTF8(uri);
    g_free(uri);
    return result;
}
