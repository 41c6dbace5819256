#include "platform/Trash.h"

#include <gio/gio.h>

TrashResult moveToTrash(const wxString& path)
{
    g_autoptr(GFile) file = g_file_new_for_path(path.fn_str());
    g_autoptr(GError) error = nullptr;
    TrashResult result{TrashStatus::Trashed, wxString()};
    if (!g_file_trash(file, nullptr, &error)) {
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
            result.status = TrashStatus::Gone;
        else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED))
            result.status = TrashStatus::NotSupported;
        else
            result = {TrashStatus::Failed, wxString::FromUTF8(error ? error->message : "unknown error")};
    }
    return result;
}
