#include "platform/FileUrl.h"

#include <glib.h>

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
