#include "platform/Trash.h"

#include <gio/gio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool lstatPath(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// The directory at the top of the mount that holds path: the last one up whose device is
// still the file's.
std::string mountTop(const std::string& path, dev_t device)
{
    auto parentOf = [](const std::string& p) {
        const size_t slash = p.find_last_of('/');
        return slash == std::string::npos || slash == 0 ? std::string("/") : p.substr(0, slash);
    };
    std::string dir = parentOf(path);
    while (dir != "/") {
        const std::string parent = parentOf(dir);
        struct stat st;
        if (!lstatPath(parent, st) || st.st_dev != device)
            return dir;
        dir = parent;
    }
    return dir;
}

// The Trash directories of the file's file system, as GLib picks them: the home Trash
// when it lies there, else the shared and the user's own one at the top of the mount.
std::vector<std::string> trashDirectories(const std::string& path, dev_t device)
{
    std::vector<std::string> dirs;
    const std::string home = std::string(g_get_user_data_dir()) + "/Trash";
    dirs.push_back(home);
    const std::string top = mountTop(path, device);
    const std::string uid = std::to_string(::getuid());
    const std::string base = top == "/" ? std::string() : top;
    dirs.push_back(base + "/.Trash/" + uid);
    dirs.push_back(base + "/.Trash-" + uid);
    return dirs;
}

wxString fromPath(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

int renameNoReplace(const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    struct stat st;
    if (::lstat(to, &st) == 0)
        return EEXIST;
    return ::rename(from, to) == 0 ? 0 : errno;
}

} // namespace

TrashedItem findTrashedItem(const wxString& originalPath, dev_t device, ino_t inode)
{
    TrashedItem item;
    item.originalPath = originalPath;
    item.device = device;
    item.inode = inode;
    const std::string path(originalPath.fn_str());
    for (const std::string& dir : trashDirectories(path, device)) {
        const std::string files = dir + "/files";
        struct stat st;
        if (!lstatPath(files, st) || st.st_dev != device)
            continue;
        // The Trash keeps the file's own name when it is free there: asked first, so that a
        // thousand files sent at once do not each read the whole Trash.
        const auto isIt = [&](const std::string& candidate) {
            struct stat found;
            return lstatPath(files + "/" + candidate, found) && found.st_dev == device && found.st_ino == inode;
        };
        std::string name = path.substr(path.find_last_of('/') + 1);
        if (!isIt(name)) {
            name.clear();
            DIR* d = ::opendir(files.c_str());
            if (!d)
                continue;
            while (const dirent* entry = ::readdir(d))
                if (entry->d_ino == inode && isIt(entry->d_name)) {
                    name = entry->d_name;
                    break;
                }
            ::closedir(d);
        }
        if (!name.empty()) {
            item.trashedPath = fromPath(files + "/" + name);
            item.infoPath = fromPath(dir + "/info/" + name + ".trashinfo");
            break;
        }
    }
    return item;
}

TrashResult moveToTrash(const wxString& path)
{
    struct stat before;
    const bool known = ::lstat(path.fn_str(), &before) == 0;
    g_autoptr(GFile) file = g_file_new_for_path(path.fn_str());
    g_autoptr(GError) error = nullptr;
    TrashResult result{TrashStatus::Trashed, wxString(), TrashedItem()};
    if (!g_file_trash(file, nullptr, &error)) {
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND))
            result.status = TrashStatus::Gone;
        else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED))
            result.status = TrashStatus::NotSupported;
        else
            result = {TrashStatus::Failed, wxString::FromUTF8(error ? error->message : "unknown error"), TrashedItem()};
    } else if (known) {
        result.item = findTrashedItem(path, before.st_dev, before.st_ino);
    }
    return result;
}

RestoreResult restoreFromTrash(const TrashedItem& item)
{
    const std::string original(item.originalPath.fn_str());
    struct stat st;
    if (lstatPath(original, st)) {
        if (st.st_dev == item.device && st.st_ino == item.inode)
            return {RestoreStatus::Restored, wxString()}; // a file manager put it back already
        return {RestoreStatus::Occupied, wxString()};
    }
    const std::string trashed(item.trashedPath.fn_str());
    if (item.trashedPath.empty() || !lstatPath(trashed, st) || st.st_dev != item.device || st.st_ino != item.inode)
        return {RestoreStatus::NotInTrash, wxString()};
    if (const int err = renameNoReplace(trashed.c_str(), original.c_str())) {
        if (err == EEXIST)
            return {RestoreStatus::Occupied, wxString()};
        return {RestoreStatus::Failed, wxString::FromUTF8(std::strerror(err))};
    }
    // The file is back; a .trashinfo left behind would only show a ghost in the Trash.
    if (!item.infoPath.empty())
        ::unlink(item.infoPath.fn_str());
    return {RestoreStatus::Restored, wxString()};
}
