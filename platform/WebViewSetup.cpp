#include "platform/WebViewSetup.h"

#include "platform/DisplayName.h"

#include "platform/GLibPtr.h"

#include <dlfcn.h>
#include <gio/gio.h>
#include <glib-object.h>
#include <glib.h>

#include <wx/settings.h>
#include <wx/webview.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The engine's functions are looked up in the WebKit library that the toolkit has already
// loaded, so no WebKit headers or link flags are needed here. Values of its enums:
constexpr int kDecisionNavigation = 0;  // WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION
constexpr int kDecisionNewWindow = 1;   // WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
constexpr int kDecisionResponse = 2;    // WEBKIT_POLICY_DECISION_TYPE_RESPONSE
constexpr int kLinkClicked = 0;         // WEBKIT_NAVIGATION_TYPE_LINK_CLICKED

const char* const kAddressKey = "kestrelmoor-preview-address";
const char* const kUnsupportedKey = "kestrelmoor-preview-unsupported";

// Every load is blocked, then loads of local and inline addresses are let through again. The
// rule syntax has no alternation, hence one rule per scheme.
const char* const kBlockNetworkRules = R"([
 {"trigger": {"url-filter": ".*"}, "action": {"type": "block"}},
 {"trigger": {"url-filter": "^file:"}, "action": {"type": "ignore-previous-rules"}},
 {"trigger": {"url-filter": "^about:"}, "action": {"type": "ignore-previous-rules"}},
 {"trigger": {"url-filter": "^data:"}, "action": {"type": "ignore-previous-rules"}}
])";

template <typename F>
F webkit(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

std::string schemeOf(const std::string& uri)
{
    g_autofree gchar* scheme = g_uri_parse_scheme(uri.c_str());
    std::string s = scheme ? scheme : "";
    for (char& c : s)
        c = static_cast<char>(g_ascii_tolower(c));
    return s;
}

PreviewLinkOpener& linkOpener()
{
    static PreviewLinkOpener opener;
    return opener;
}

void openLink(const std::string& uri)
{
    // Only what the user clicked comes here; a web or mail address is what a browser or a
    // mail program is for, anything else (a local file, a program) is not started.
    const std::string scheme = schemeOf(uri);
    if (scheme != "http" && scheme != "https" && scheme != "mailto")
        return;
    if (linkOpener()) {
        linkOpener()(wxString::FromUTF8(uri));
        return;
    }
    // The desktop's handler for the scheme; a failure leaves nothing to do but not navigate.
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
}

// The address without a "#fragment": jumping within the shown page is not leaving it.
std::string withoutFragment(const std::string& uri)
{
    return uri.substr(0, uri.find('#'));
}

// Whether two addresses name the same thing; file addresses are compared as the paths they
// stand for, since the engine may escape a character differently from us.
bool sameAddress(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    g_autofree gchar* fa = g_filename_from_uri(a.c_str(), nullptr, nullptr);
    g_autofree gchar* fb = g_filename_from_uri(b.c_str(), nullptr, nullptr);
    return fa && fb && std::strcmp(fa, fb) == 0;
}

// The address a navigation decision is about, and whether the user clicked a link for it.
bool navigationOf(GObject* decision, std::string& uri, bool& linkClicked)
{
    using GetAction = gpointer (*)(gpointer);
    using GetRequest = gpointer (*)(gpointer);
    using GetUri = const gchar* (*)(gpointer);
    using GetType = int (*)(gpointer);
    static const auto getAction = webkit<GetAction>("webkit_navigation_policy_decision_get_navigation_action");
    static const auto getRequest = webkit<GetRequest>("webkit_navigation_action_get_request");
    static const auto getUri = webkit<GetUri>("webkit_uri_request_get_uri");
    static const auto getType = webkit<GetType>("webkit_navigation_action_get_navigation_type");
    if (!getAction || !getRequest || !getUri || !getType)
        return false;
    gpointer action = getAction(decision);
    gpointer request = action ? getRequest(action) : nullptr;
    const gchar* uriText = request ? getUri(request) : nullptr;
    uri = uriText ? uriText : "";
    linkClicked = action && getType(action) == kLinkClicked;
    return action != nullptr;
}

const char* const kClickedNewWindowKey = "kestrelmoor-clicked-new-window";

// Sees every decision before any handler does, the toolkit's included, which turns new
// windows down without saying whether the user asked for one: remember the address of a
// new window that a click asked for.
gboolean beforeDecidePolicy(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 3 || !G_VALUE_HOLDS_OBJECT(&values[0]) || !G_VALUE_HOLDS_OBJECT(&values[1]))
        return TRUE;
    auto* webView = G_OBJECT(g_value_get_object(&values[0]));
    auto* decision = G_OBJECT(g_value_get_object(&values[1]));
    const int type = G_VALUE_HOLDS_ENUM(&values[2]) ? g_value_get_enum(&values[2]) : -1;
    if (!webView || !decision || type != kDecisionNewWindow)
        return TRUE;
    std::string uri;
    bool clicked = false;
    if (navigationOf(decision, uri, clicked) && clicked)
        g_object_set_data_full(webView, kClickedNewWindowKey, g_strdup(uri.c_str()), g_free);
    else
        g_object_set_data(webView, kClickedNewWindowKey, nullptr);
    return TRUE;  // stay installed
}

using Ignore = void (*)(gpointer);

// A file arrived whose type the engine has no viewer for. Left alone, the engine drops it
// and the view goes on showing the file before: the load is stopped here, and the owner of
// the view is told, so that it can show something about this file instead.
gboolean onResponse(GObject* webView, GObject* decision)
{
    using Query = gboolean (*)(gpointer);
    using GetRequest = gpointer (*)(gpointer);
    using GetUri = const gchar* (*)(gpointer);
    static const auto ignore = webkit<Ignore>("webkit_policy_decision_ignore");
    static const auto supported = webkit<Query>("webkit_response_policy_decision_is_mime_type_supported");
    static const auto isMain = webkit<Query>("webkit_response_policy_decision_is_main_frame_main_resource");
    static const auto getRequest = webkit<GetRequest>("webkit_response_policy_decision_get_request");
    static const auto getUri = webkit<GetUri>("webkit_uri_request_get_uri");
    if (!ignore || !supported || !getRequest || !getUri || supported(decision))
        return FALSE;
    gpointer request = getRequest(decision);
    const gchar* uriText = request ? getUri(request) : nullptr;
    const std::string uri = uriText ? uriText : "";
    const char* allowed = static_cast<const char*>(g_object_get_data(webView, kAddressKey));
    // Only the file the view was last given: a part of a page, or a load overtaken by the
    // next file, is the engine's business.
    if ((isMain && !isMain(decision)) || !allowed ||
        !sameAddress(withoutFragment(uri), withoutFragment(allowed)))
        return FALSE;
    ignore(decision);
    auto* handler = static_cast<PreviewUnsupportedHandler*>(g_object_get_data(webView, kUnsupportedKey));
    if (handler && *handler)
        (*handler)(wxString::FromUTF8(uri));
    return TRUE;
}

gboolean onDecidePolicy(GObject* webView, GObject* decision, int type, gpointer)
{
    if (type == kDecisionResponse)
        return onResponse(webView, decision);
    if (type != kDecisionNavigation && type != kDecisionNewWindow)
        return FALSE;
    static const auto ignore = webkit<Ignore>("webkit_policy_decision_ignore");
    std::string uri;
    bool clicked = false;
    if (!ignore || !navigationOf(decision, uri, clicked))
        return FALSE;
    const char* allowed = static_cast<const char*>(g_object_get_data(webView, kAddressKey));
    if (!allowed)
        allowed = "about:blank";  // the toolkit's first, empty page
    if (type == kDecisionNavigation && sameAddress(withoutFragment(uri), withoutFragment(allowed)))
        return FALSE;

    ignore(decision);
    // Only what the user clicked goes to the browser: a page that redirects itself (a meta
    // refresh, a frame) must not make the desktop fetch an address behind the user's back.
    if (clicked)
        openLink(uri);
    return TRUE;
}

void setBool(GObject* settings, const char* name, gboolean value)
{
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(settings), name))
        g_object_set(settings, name, value, nullptr);
}

// The compiled rule list, made once per process and shared by every preview.
struct FilterState
{
    gpointer filter = nullptr;  // WebKitUserContentFilter*, never freed
    bool failed = false;
    bool compiling = false;
    // Views waiting for the list: a weak reference each, and whom to tell.
    struct Waiting
    {
        GWeakRef view;
        std::function<void(bool)> ready;
    };
    std::vector<std::unique_ptr<Waiting>> waiting;
};

FilterState& filterState()
{
    static FilterState state;
    return state;
}

bool addFilter(GObject* view)
{
    using GetManager = gpointer (*)(gpointer);
    using AddFilter = void (*)(gpointer, gpointer);
    static const auto getManager = webkit<GetManager>("webkit_web_view_get_user_content_manager");
    static const auto add = webkit<AddFilter>("webkit_user_content_manager_add_filter");
    gpointer manager = getManager ? getManager(view) : nullptr;
    if (!manager || !add || !filterState().filter)
        return false;
    add(manager, filterState().filter);
    return true;
}

void filterCompiled(GObject* store, GAsyncResult* result, gpointer)
{
    using SaveFinish = gpointer (*)(gpointer, GAsyncResult*, GError**);
    static const auto finish = webkit<SaveFinish>("webkit_user_content_filter_store_save_finish");
    FilterState& state = filterState();
    const GLibPtr<GObject> ownStore(store); // the reference startCompiling handed over
    g_autoptr(GError) error = nullptr;
    state.filter = finish ? finish(store, result, &error) : nullptr;
    state.compiling = false;
    state.failed = state.filter == nullptr;
    auto waiting = std::move(state.waiting);
    state.waiting.clear();
    for (auto& w : waiting) {
        const GLibPtr<GObject> view(static_cast<GObject*>(g_weak_ref_get(&w->view)));
        g_weak_ref_clear(&w->view);
        if (!view)
            continue;  // the preview went away meanwhile
        const bool ok = addFilter(view.get());
        if (w->ready)
            w->ready(ok);
    }
}

bool startCompiling()
{
    using StoreNew = gpointer (*)(const gchar*);
    using Save = void (*)(gpointer, const gchar*, GBytes*, GCancellable*, GAsyncReadyCallback, gpointer);
    static const auto storeNew = webkit<StoreNew>("webkit_user_content_filter_store_new");
    static const auto save = webkit<Save>("webkit_user_content_filter_store_save");
    if (!storeNew || !save)
        return false;
    g_autofree gchar* dir = g_build_filename(g_get_user_cache_dir(), "kestrelmoor", "preview-filter", nullptr);
    gpointer store = storeNew(dir);
    if (!store)
        return false;
    g_autoptr(GBytes) rules = g_bytes_new_static(kBlockNetworkRules, std::strlen(kBlockNetworkRules));
    // The store's reference goes to filterCompiled, which lets it go.
    save(store, "block-network", rules, nullptr, filterCompiled, nullptr);
    filterState().compiling = true;
    return true;
}

std::string escapeHtml(const std::string& text)
{
    g_autofree gchar* escaped = g_markup_escape_text(text.c_str(), -1);
    return escaped ? escaped : "";
}

std::string cssColour(wxSystemColour which)
{
    return wxSystemSettings::GetColour(which).GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
}

// Why the file at path cannot be read, in the system's words ("Permission denied"); the
// engine's own text, without the path it starts with, when the file opens after all.
std::string readProblem(const std::string& path, const GError* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return g_strerror(errno);
    ::close(fd);
    std::string text = error && error->message ? error->message : _("the preview could not read it").utf8_string();
    const size_t colon = text.rfind(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// The page shown instead of the engine's own error page: which file, what went wrong, what
// to do, in the theme's colours, wrapped to the pane's width.
std::string failurePage(const std::string& path, const std::string& problem, int err)
{
    g_autofree gchar* base = g_path_get_basename(path.c_str());
    const std::string name = displayName(wxString::FromUTF8(base)).utf8_string();
    std::string advice;
    if (err == EACCES || err == EPERM)
        advice = _("You may not read this file. Its permissions can be changed in your file manager "
                 "(Properties, Permissions) by its owner.").utf8_string();
    else if (err == ENOENT)
        advice = _("It is no longer in the folder: another program may have moved or deleted it.").utf8_string();
    else
        advice = _("Open it with its own program instead: select it in the list and press Enter.").utf8_string();
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
           "html,body{background:" + cssColour(wxSYS_COLOUR_WINDOW) + ";color:" + cssColour(wxSYS_COLOUR_WINDOWTEXT) +
           ";font-family:sans-serif;margin:12px;overflow-wrap:anywhere;word-break:break-word}"
           "</style></head><body><p><b>" +
           escapeHtml(wxString::Format(_("\"%s\" cannot be shown here:"), wxString::FromUTF8(name)).utf8_string()) + "</b> " +
           escapeHtml(problem) + ".</p><p>" + escapeHtml(advice) + "</p></body></html>";
}

// The main file of the preview did not load (it cannot be read, it went): the engine would
// show its own error page, a raw "Error opening file ..." cut off at the pane's edge. Ours
// says the same in words a user can act on. Loads that were stopped on purpose (a newer
// file asked for, a type the engine cannot show) are left alone.
gboolean onLoadFailed(GObject* webView, int, const gchar* failingUri, GError* error, gpointer)
{
    using LoadAlternate = void (*)(gpointer, const gchar*, const gchar*, const gchar*);
    static const auto loadAlternate = webkit<LoadAlternate>("webkit_web_view_load_alternate_html");
    if (!loadAlternate || !failingUri || !error)
        return FALSE;
    const char* domain = g_quark_to_string(error->domain);
    // WEBKIT_NETWORK_ERROR_CANCELLED (302) and every policy error (a load turned down).
    if ((domain && std::strcmp(domain, "WebKitNetworkError") == 0 && error->code == 302) ||
        (domain && std::strcmp(domain, "WebKitPolicyError") == 0))
        return FALSE;
    const char* allowed = static_cast<const char*>(g_object_get_data(webView, kAddressKey));
    if (!allowed || !sameAddress(withoutFragment(failingUri), withoutFragment(allowed)))
        return FALSE;
    g_autofree gchar* path = g_filename_from_uri(failingUri, nullptr, nullptr);
    if (!path)
        return FALSE;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int err = fd < 0 ? errno : 0;
    if (fd >= 0)
        ::close(fd);
    const std::string page = failurePage(path, readProblem(path, error), err);
    loadAlternate(webView, page.c_str(), failingUri, nullptr);
    return TRUE;
}

} // namespace

void SetupPreviewWebView(wxWebView* view, std::function<void(bool ok)> ready)
{
    if (!view)
        return;
    auto* native = static_cast<GObject*>(view->GetNativeBackend());
    if (!native || !G_IS_OBJECT(native))
        return;
    using GetSettings = GObject* (*)(gpointer webView);
    auto getSettings = webkit<GetSettings>("webkit_web_view_get_settings");
    if (!getSettings)
        return;
    GObject* settings = getSettings(native);
    if (!settings || !G_IS_OBJECT(settings))
        return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(settings), "default-charset"))
        g_object_set(settings, "default-charset", "UTF-8", nullptr);

    // A page's own scripts (script elements, event attributes, javascript: addresses) are
    // off; the program's calls into the page still work. An engine too old to tell the two
    // apart has scripts off altogether.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(settings), "enable-javascript-markup"))
        setBool(settings, "enable-javascript-markup", FALSE);
    else
        setBool(settings, "enable-javascript", FALSE);
    setBool(settings, "javascript-can-open-windows-automatically", FALSE);
    setBool(settings, "enable-dns-prefetching", FALSE);
    setBool(settings, "enable-java", FALSE);
    setBool(settings, "enable-plugins", FALSE);

    // Runs after the toolkit's own handler, which turns new-window requests down itself.
    g_signal_connect(native, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    // After the toolkit's, which reports the failure and leaves the page to the engine.
    g_signal_connect(native, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
    static const bool hooked = [native] {
        const guint signal = g_signal_lookup("decide-policy", G_OBJECT_TYPE(native));
        return signal != 0 && g_signal_add_emission_hook(signal, 0, beforeDecidePolicy, nullptr, nullptr) != 0;
    }();
    (void)hooked;

    FilterState& state = filterState();
    if (state.filter) {
        const bool ok = addFilter(native);
        if (ready)
            ready(ok);
        return;
    }
    if (!state.failed && (state.compiling || startCompiling())) {
        auto w = std::make_unique<FilterState::Waiting>();
        g_weak_ref_init(&w->view, native);
        w->ready = std::move(ready);
        state.waiting.push_back(std::move(w));
        return;
    }
    state.failed = true;
    if (ready)
        ready(false);
}

void SetPreviewAddress(wxWebView* view, const wxString& url)
{
    auto* native = view ? static_cast<GObject*>(view->GetNativeBackend()) : nullptr;
    if (!native || !G_IS_OBJECT(native))
        return;
    g_object_set_data_full(native, kAddressKey, g_strdup(url.utf8_str().data()), g_free);
}

void SetPreviewUnsupportedHandler(wxWebView* view, PreviewUnsupportedHandler handler)
{
    auto* native = view ? static_cast<GObject*>(view->GetNativeBackend()) : nullptr;
    if (!native || !G_IS_OBJECT(native))
        return;
    g_object_set_data_full(native, kUnsupportedKey, new PreviewUnsupportedHandler(std::move(handler)),
                           [](gpointer p) { delete static_cast<PreviewUnsupportedHandler*>(p); });
}

void OpenPreviewLink(wxWebView* view, const wxString& url)
{
    auto* native = view ? static_cast<GObject*>(view->GetNativeBackend()) : nullptr;
    if (!native || !G_IS_OBJECT(native))
        return;
    const char* clicked = static_cast<const char*>(g_object_get_data(native, kClickedNewWindowKey));
    const bool wasClicked = clicked && url.utf8_string() == clicked;
    g_object_set_data(native, kClickedNewWindowKey, nullptr);
    if (wasClicked)
        openLink(url.utf8_string());
}

void SetPreviewLinkOpener(PreviewLinkOpener opener)
{
    linkOpener() = std::move(opener);
}
