#include "filelist/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

bool pathExists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

bool isRealDirectory(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int renameInFolder(const wxString& from, const wxString& to, bool replace)
{
#ifdef RENAME_NOREPLACE
    if (!replace) {
        if (::renameat2(AT_FDCWD, from.fn_str(), AT_FDCWD, to.fn_str(), RENAME_NOREPLACE) == 0)
            return 0;
        // File systems without the flag: fall back to checking first.
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
    }
#endif
    if (!replace && pathExists(to))
        return EEXIST;
    return ::rename(from.fn_str(), to.fn_str()) == 0 ? 0 : errno;
}
