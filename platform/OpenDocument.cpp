#include "platform/OpenDocument.h"

#include "platform/FileTypes.h"

#include <gio/gio.h>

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

wxString extensionOf(const wxString& path)
{
    wxString name = path.AfterLast('/');
    int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? name : name.Mid(dot + 1);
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
    gchar* type = g_content_type_guess(nullptr, buffer, static_cast<gsize>(n), &uncertain);
    wxString result;
    if (type && !g_content_type_is_unknown(type))
        result = wxString::FromUTF8(type);
    g_free(type);
    return result;
}

wxString commandOf(GAppInfo* app)
{
    const char* text = g_app_info_get_commandline(app);
    if (!text || !*text)
        text = g_app_info_get_executable(app);
    if (!text || !*text)
        text = g_app_info_get_name(app);
    return wxString::FromUTF8(text ? text : "");
}

} // namespace

wxString openDocumentFile(const wxString& path)
{
    const wxString ext = extensionOf(path);

    wxString contentType = FileTypes::contentTypeForExtension(ext);
    if (contentType.empty())
        contentType = sniffContentType(path);
    if (contentType.empty())
        return wxString::Format("Impossible to determine the file type for extension '%s'", ext);

    GAppInfo* app = g_app_info_get_default_for_type(contentType.utf8_str().data(), FALSE);
    if (!app)
        return wxString::Format("Impossible to find out how to open files of extension '%s'", ext);

    GFile* file = g_file_new_for_path(path.fn_str());
    GList* files = g_list_append(nullptr, file);
    GAppLaunchContext* context = displayLaunchContext();

    GError* error = nullptr;
    const bool launched = g_app_info_launch(app, files, context, &error);
    wxString result;
    if (!launched)
        result = wxString::Format("Execution of '%s' failed.", commandOf(app));

    if (error)
        g_error_free(error);
    if (context)
        g_object_unref(context);
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(app);
    return result;
}
