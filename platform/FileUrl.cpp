#include "platform/FileUrl.h"

#include <glib.h>

wxString FileUrlFromPath(const wxString& path)
{
    // File names are bytes in the file-name encoding; g_filename_to_uri escapes those bytes.
    const wxCharBuffer bytes = path.fn_str();
    if (!bytes.data() || !g_path_is_absolute(bytes.data()))
        return wxString();
    g_autofree gchar* uri = g_filename_to_uri(bytes.data(), nullptr, nullptr);
    return uri ? wxString::FromUTF8(uri) : wxString();
}
