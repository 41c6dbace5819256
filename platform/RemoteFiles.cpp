#include "platform/RemoteFiles.h"

#include <wx/strconv.h>

#include <gio/gio.h>

#include <cstring>
#include <memory>

namespace RemoteFiles {

namespace {

struct GObjectDeleter
{
    void operator()(gpointer p) const { g_object_unref(p); }
};
template <typename T>
using Ref = std::unique_ptr<T, GObjectDeleter>;

struct ErrorHolder
{
    GError* error = nullptr;
    ~ErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    wxString text() const { return error ? wxString::FromUTF8(error->message) : wxString("unknown error"); }
};

wxString fromGChar(gchar* s)
{
    if (!s)
        return wxString();
    // GLib's file names are bytes; the program reads them as UTF-8 with raw bytes kept.
    wxString text(s, *wxConvFileName);
    g_free(s);
    return text;
}

// The name the item has at its place: what a file manager shows (the original name of a
// trashed file), unless that cannot name a file here.
wxString nameOf(GFile* file, GFileInfo* info)
{
    const char* display = g_file_info_get_display_name(info);
    if (display && *display && !std::strchr(display, '/') && std::strcmp(display, ".") != 0 &&
        std::strcmp(display, "..") != 0)
        return wxString::FromUTF8(display);
    return fromGChar(g_file_get_basename(file));
}

} // namespace

wxString LocalPathOf(const wxString& uri)
{
    Ref<GFile> file(g_file_new_for_uri(uri.utf8_str()));
    return fromGChar(g_file_get_path(file.get()));
}

Fetched CopyToDirectory(const wxString& uri, const wxString& directory)
{
    Fetched result;
    Ref<GFile> source(g_file_new_for_uri(uri.utf8_str()));
    ErrorHolder infoError;
    Ref<GFileInfo> info(g_file_query_info(source.get(),
                                          G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME
                                          "," G_FILE_ATTRIBUTE_STANDARD_NAME,
                                          G_FILE_QUERY_INFO_NONE, nullptr, &infoError.error));
    if (!info) {
        result.message = wxString::Format("%s could not be read: %s", uri, infoError.text());
        return result;
    }
    const wxString name = nameOf(source.get(), info.get());
    if (g_file_info_get_file_type(info.get()) == G_FILE_TYPE_DIRECTORY) {
        result.message = wxString::Format(
            "%s is a folder at %s. Folders can only be brought in from this computer's own disks; copy it to "
            "one of them first.",
            name, uri);
        return result;
    }
    const wxString target = (directory.EndsWith("/") ? directory : directory + "/") + name;
    Ref<GFile> dest(g_file_new_for_path(target.fn_str()));
    ErrorHolder copyError;
    if (!g_file_copy(source.get(), dest.get(), G_FILE_COPY_NONE, nullptr, nullptr, nullptr, &copyError.error)) {
        // A half-written copy must not be taken for the file (one that was there before stays).
        if (!g_error_matches(copyError.error, G_IO_ERROR, G_IO_ERROR_EXISTS))
            g_file_delete(dest.get(), nullptr, nullptr);
        result.message = wxString::Format("%s could not be copied from %s: %s", name, uri, copyError.text());
        return result;
    }
    result.path = target;
    return result;
}

} // namespace RemoteFiles
