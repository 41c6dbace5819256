#include "platform/OpenDocument.h"

#include "platform/DisplayName.h"
#include "platform/FileTypes.h"

#include <gio/gio.h>
#include <wx/translation.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With a display, the display's launch context gives the new window start-up notification
// and focus. GDK is looked up in the program rather than linked, so that this file stays
// free of the GUI: without it (a test, a window-less start) nothing is lost but that.
GAppLaunchContext* displayLaunchContext()
{
    using GetDisplay = void* (*)();
    using GetContext = void* (*)(void*);
    static const auto getDisplay = reinterpret_cast<GetDisplay>(::dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto getContext =
        reinterpret_cast<GetContext>(::dlsym(RTLD_DEFAULT, "gdk_display_get_app_launch_context"));
    if (!getDisplay || !getContext)
        return nullptr;
    void* display = getDisplay();
    return display ? G_APP_LAUNCH_CONTEXT(getContext(display)) : nullptr;
}

// As the Type column has it: none for "groceries" or ".bashrc".
wxString extensionOf(const wxString& path)
{
    const wxString name = path.AfterLast('/');
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND || dot == 0 ? wxString() : name.Mid(static_cast<size_t>(dot) + 1);
}

// Content type from the first bytes of a regular file; empty when unknown or unreadable.
// O_NONBLOCK and the regular-file check keep a FIFO or device from blocking the window.
wxString sniffContentType(const wxString& path)
{
    int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return wxString();
    struct stat st;
    guchar buffer[4096];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0)
        return wxString();

    gboolean uncertain = FALSE;
    g_autofree gchar* type = g_content_type_guess(nullptr, buffer, static_cast<gsize>(n), &uncertain);
    return type && !g_content_type_is_unknown(type) ? wxString::FromUTF8(type) : wxString();
}

// The application as the user knows it: its name, else its program.
wxString appNameOf(GAppInfo* app)
{
    const char* text = g_app_info_get_display_name(app);
    if (!text || !*text)
        text = g_app_info_get_name(app);
    if (!text || !*text)
        text = g_app_info_get_executable(app);
    return wxString::FromUTF8(text ? text : "");
}

// "PDF document" for "application/pdf"; the type itself when the desktop has no words for it.
wxString takeDescription(const wxString& contentType)
{
    g_autofree gchar* text = g_content_type_get_description(contentType.utf8_str().data());
    const wxString description = wxString::FromUTF8(text ? text : "");
    return description.empty() ? contentType : description;
}

} // namespace

wxString openDocumentFile(const wxString& path)
{
    const wxString ext = extensionOf(path);
    const wxString name = displayName(path.AfterLast('/'));

    wxString contentType = FileTypes::contentTypeForExtension(ext);
    if (contentType.empty())
        contentType = sniffContentType(path);
    if (contentType.empty()) {
        return wxString::Format(_("\"%s\" could not be opened: the desktop cannot tell what kind of file it is, "
                                "so it knows no program for it.\n\nOpen it with \"Open With\" in your file "
                                "manager, or give it an extension that says its kind (such as .txt or .pdf)."),
                                name);
    }

    g_autoptr(GAppInfo) app = g_app_info_get_default_for_type(contentType.utf8_str().data(), FALSE);
    if (!app) {
        wxString kind = takeDescription(contentType);
        return wxString::Format(_("\"%s\" could not be opened: no program is set to open %s files.\n\n"
                                "Install a program for them, or choose one with \"Open With\" in your "
                                "file manager."),
                                name, kind);
    }

    g_autoptr(GFile) file = g_file_new_for_path(path.fn_str());
    g_autoptr(GList) files = g_list_append(nullptr, file);
    g_autoptr(GAppLaunchContext) context = displayLaunchContext();

    g_autoptr(GError) error = nullptr;
    const bool launched = g_app_info_launch(app, files, context, &error);
    wxString result;
    if (!launched) {
        const wxString reason = error && error->message ? wxString::FromUTF8(error->message) : _("it did not start");
        result = wxString::Format(_("\"%s\" could not be opened with %s: %s\n\nCheck that %s is installed "
                                  "and works, or choose another program with \"Open With\" in your file manager."),
                                  name, appNameOf(app), reason, appNameOf(app));
    }
    return result;
}
