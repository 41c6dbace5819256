#include "platform/OpenDocument.h"

#include "platform/FileTypes.h"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // With a display, the launch context gives the new window start-up notification and focus.
    GAppLaunchContext* context = nullptr;
    if (GdkDisplay* display = gdk_display_get_default())
        context = G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display));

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
