#include "platform/FileMove.h"

#include <gio/gio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

MoveResult moveFileNoReplace(const wxString& from, const wxString& to)
{
    g_autoptr(GFile) source = g_file_new_for_path(from.fn_str());
    g_autoptr(GFile) target = g_file_new_for_path(to.fn_str());
    g_autoptr(GFile) parent = g_file_get_parent(target);
    if (parent) {
        g_autofree char* dir = g_file_get_path(parent);
        if (dir && g_mkdir_with_parents(dir, 0777) != 0)
            return {MoveStatus::Failed, wxString::FromUTF8(std::strerror(errno))};
    }
#ifdef RENAME_NOREPLACE
    // Within a file system one rename does it, and it never replaces what has the name.
    if (::renameat2(AT_FDCWD, from.fn_str(), AT_FDCWD, to.fn_str(), RENAME_NOREPLACE) == 0)
        return {MoveStatus::Moved, wxString()};
    if (errno == EEXIST)
        return {MoveStatus::Occupied, wxString()};
#endif
    g_autoptr(GError) error = nullptr;
    // No overwrite: a file that has the name, or takes it meanwhile, stays.
    if (g_file_move(source, target, static_cast<GFileCopyFlags>(G_FILE_COPY_NOFOLLOW_SYMLINKS | G_FILE_COPY_ALL_METADATA),
                    nullptr, nullptr, nullptr, &error))
        return {MoveStatus::Moved, wxString()};
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_EXISTS))
        return {MoveStatus::Occupied, wxString()};
    return {MoveStatus::Failed, wxString::FromUTF8(error ? error->message : "unknown error")};
}
