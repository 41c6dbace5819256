#include "platform/RemoteFiles.h"

#include "platform/PathBytes.h"

#include <wx/strconv.h>

#include <gio/gio.h>
#include <wx/translation.h>

#include <cstring>

namespace RemoteFiles {

namespace {

wxString errorText(const GError* error) { return error ? wxString::FromUTF8(error->message) : wxString("unknown error"); }

wxString fromGChar(const gchar* s)
{
    if (!s)
        return wxString();
    // GLib's file names are bytes; the program reads them as UTF-8 with raw bytes kept.
    return wxString(s, *wxConvFileName);
}

// The name the item has at its place: what a file manager shows (the original name of a
// trashed file), else its name in the address, as long as the bytes that would reach the
// disk name one entry of directory. Text can stand for other bytes (characters
// U+100000..U+1000FF are raw bytes to the file-name conversion, so a "name" of them can
// spell "../"): only the bytes count. Empty when neither will do.
wxString nameOf(GFile* file, GFileInfo* info, const wxString& directory)
{
    const wxString dir = directory.EndsWith("/") ? directory : directory + "/";
    auto usable = [&](const wxString& name) {
        return !name.empty() && PathBytes::CheckName(name) == PathBytes::NameFault::None
               && PathBytes::IsEntryOf(dir, dir + name);
    };
    const char* display = g_file_info_get_display_name(info);
    if (display && *display) {
        const wxString name = wxString::FromUTF8(display);
        if (usable(name))
            return name;
    }
    g_autofree char* baseName = g_file_get_basename(file);
    const wxString base = fromGChar(baseName);
    return usable(base) ? base : wxString();
}

struct ProgressData
{
    const CopyProgress* progress;
    GCancellable* cancellable;
};

void onProgress(goffset done, goffset total, gpointer data)
{
    auto* p = static_cast<ProgressData*>(data);
    if (*p->progress
        && !(*p->progress)(static_cast<std::uint64_t>(done < 0 ? 0 : done), static_cast<std::uint64_t>(total < 0 ? 0 : total)))
        g_cancellable_cancel(p->cancellable);
}

} // namespace

wxString LocalPathOf(const wxString& uri)
{
    g_autoptr(GFile) file = g_file_new_for_uri(uri.utf8_str());
    g_autofree char* path = g_file_get_path(file);
    return fromGChar(path);
}

Fetched CopyToDirectory(const wxString& uri, const wxString& directory, const CopyProgress& progress)
{
    Fetched result;
    g_autoptr(GFile) source = g_file_new_for_uri(uri.utf8_str());
    g_autoptr(GError) infoError = nullptr;
    g_autoptr(GFileInfo) info = g_file_query_info(source,
                                                  G_FILE_ATTRIBUTE_STANDARD_TYPE "," G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME
                                                  "," G_FILE_ATTRIBUTE_STANDARD_NAME,
                                                  G_FILE_QUERY_INFO_NONE, nullptr, &infoError);
    if (!info) {
        result.message = wxString::Format(_("%s could not be read: %s"), uri, errorText(infoError));
        return result;
    }
    const wxString name = nameOf(source, info, directory);
    if (name.empty()) {
        result.message = wxString::Format(
            _("%s could not be copied in: its name does not name a file on this computer."), uri);
        return result;
    }
    if (g_file_info_get_file_type(info) == G_FILE_TYPE_DIRECTORY) {
        result.message = wxString::Format(
            _("%s is a folder at %s. Folders can only be brought in from this computer's own disks; copy it to "
            "one of them first."),
            name, uri);
        return result;
    }
    const wxString target = (directory.EndsWith("/") ? directory : directory + "/") + name;
    g_autoptr(GFile) dest = g_file_new_for_path(target.fn_str());
    g_autoptr(GError) copyError = nullptr;
    g_autoptr(GCancellable) cancellable = g_cancellable_new();
    ProgressData data{&progress, cancellable};
    if (!g_file_copy(source, dest, G_FILE_COPY_NONE, cancellable, progress ? onProgress : nullptr, &data, &copyError)) {
        // A half-written copy must not be taken for the file (one that was there before stays).
        if (!g_error_matches(copyError, G_IO_ERROR, G_IO_ERROR_EXISTS))
            g_file_delete(dest, nullptr, nullptr);
        if (g_error_matches(copyError, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            result.stopped = true;
            return result;
        }
        result.message = wxString::Format(_("%s could not be copied from %s: %s"), name, uri, errorText(copyError));
        return result;
    }
    result.path = target;
    return result;
}

} // namespace RemoteFiles
