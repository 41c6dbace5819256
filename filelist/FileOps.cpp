/*
 * Small POSIX steps shared by the file commands: identity checks by lstat, a rename that keeps an
 * existing target, path text helpers, hidden temporary files with full writes and fsync, and
 * recursive listing and deletion of directory trees. createFileInFolder uses them in order:
 * createTemporary, writeAll, fsync, closeChecked, then renameInFolder without replace. The only
 * shared state is the counter behind temporary names.
 */
#include "filelist/FileOps.h"

#include <wx/log.h>
#include <wx/time.h>
#include <wx/translation.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool pathExists(const wxString& path)
{
    struct stat st;
    // lstat, so a dangling link still counts as an existing name.
    return ::lstat(path.fn_str(), &st) == 0;
}

bool isRealDirectory(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool lstatOf(const wxString& path, struct stat& st)
{
    return ::lstat(path.fn_str(), &st) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool unchangedSince(const struct stat& then, const struct stat& now)
{
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // Times are compared to the nanosecond, so a rewrite of the same size within the same second
    // still counts as a change.
    return sameFile(then, now) && then.st_size == now.st_size && same(then.st_mtim, now.st_mtim)
           && same(then.st_ctim, now.st_ctim);
}

int renameInFolder(const wxString& from, const wxString& to, bool replace)
{
#ifdef RENAME_NOREPLACE
    if (!replace) {
        // RENAME_NOREPLACE makes the kernel refuse an existing target in the same step; EINVAL or
        // ENOSYS means the flag is not supported, and any other errno is the answer.
        if (::renameat2(AT_FDCWD, from.fn_str(), AT_FDCWD, to.fn_str(), RENAME_NOREPLACE) == 0)
            return 0;
        // File systems without the flag: fall back to checking first.
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
    }
#endif
    // This check and the rename are two steps, so a name taken in between can still be replaced
    // here.
    if (!replace && pathExists(to))
        return EEXIST;
    return ::rename(from.fn_str(), to.fn_str()) == 0 ? 0 : errno;
}

wxString sysError(int err)
{
    return wxSysErrorMsgStr(err);
}

wxString withoutTrailingSlash(wxString path)
{
    // The length test keeps "/" itself: "///" becomes "/", while "a//" becomes "a".
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

wxString lastComponent(const wxString& path)
{
    // "dir/sub/" gives "sub"; "/" gives an empty string, which callers treat as no name.
    return withoutTrailingSlash(path).AfterLast('/');
}

wxString canonicalPath(const wxString& path)
{
    char buf[PATH_MAX];
    // realpath fails for a path that does not exist, which then comes back only without its
    // trailing slash.
    if (::realpath(path.fn_str(), buf))
        return wxString(buf, *wxConvFileName);
    return withoutTrailingSlash(path);
}

bool isSameOrInside(const wxString& path, const wxString& dir)
{
    const wxString p = canonicalPath(path);
    const wxString d = canonicalPath(dir);
    if (d == "/")
        return true;
    // The added "/" keeps "/home/ab" from counting as inside "/home/a".
    return p == d || p.StartsWith(d + "/");
}

namespace {

// A name for a file that is still being written in dir; hidden, so it does not stand out
// should the program die half way, and short, so that it fits whatever the final name.
wxString temporaryName(const wxString& dir)
{
    static std::atomic<unsigned> counter{0};
    // Mixing the pid, the time and a per-call counter keeps names apart across threads and
    // processes; O_EXCL in createTemporary catches any clash that is left.
    const unsigned long long r = (static_cast<unsigned long long>(::getpid()) << 32)
                                 ^ static_cast<unsigned long long>(wxGetUTCTimeMillis().GetValue())
                                 ^ (static_cast<unsigned long long>(++counter) * 0x9E3779B97F4A7C15ull);
    // The low 48 bits give twelve hex digits, so each name has the same length.
    return dir + wxString::Format(".kestrelmoor-%012llx", r & 0xFFFFFFFFFFFFull);
}

int syncOpened(int fd)
{
    // When open failed, errno still holds its error.
    if (fd < 0)
        return errno;
    // The descriptor is closed in any case; only the fsync error is returned.
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

} // namespace

int createTemporary(const wxString& dir, mode_t mode, wxString& tmpPath)
{
    // Only a name that is taken leads to a new try; any other open error returns -1 at once, with
    // errno from open.
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmpPath = temporaryName(dir);
        const int fd = ::open(tmpPath.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // write may take only part of the data, so the pointer and count move on by n until
        // nothing is left.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool closeChecked(int fd)
{
    // EINTR counts as closed, so close is never called a second time on the descriptor.
    return ::close(fd) == 0 || errno == EINTR;
}

int syncFile(const wxString& path)
{
    // With O_NOFOLLOW, open fails on a link, so the link's target is never synced in its place.
    return syncOpened(::open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

int syncFilesAndDirectory(const wxString& dir, const std::vector<wxString>& files)
{
    for (const wxString& f : files)
        if (const int err = syncFile(f))
            return err;
    // The directory's fsync makes the new names durable, not only the data.
    return syncOpened(::open(dir.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

void listFilesUnder(const wxString& dir, std::vector<wxString>& files, std::vector<wxString>* unreadable)
{
    DIR* d = ::opendir(dir.fn_str());
    if (!d) {
        if (unreadable)
            unreadable->push_back(dir);
        return;
    }
    struct Entry
    {
        wxString name;
        bool directory;
    };
    std::vector<Entry> entries;
    bool badName = false;
    const wxString prefix = dir.EndsWith("/") ? dir : dir + "/";
    for (;;) {
        // readdir returns null both at the end and on error; errno is cleared first so the two can
        // be told apart.
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            if (errno)
                badName = true;
            break;
        }
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        const wxString name(n, *wxConvFileName);
        // A name that cannot be turned into text and back cannot be copied under its own name.
        if (name.empty() || std::strcmp(name.fn_str(), n) != 0) {
            badName = true;
            continue;
        }
        // The entry's type comes with it on most file systems; others are asked.
        bool directory = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            directory = S_ISDIR(st.st_mode);
        }
        entries.push_back({name, directory});
    }
    ::closedir(d);
    if (badName && unreadable)
        unreadable->push_back(dir);
    // The handle is closed before recursing, so only one directory stream is open at a time.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& e : entries) {
        if (e.directory)
            listFilesUnder(prefix + e.name, files, unreadable);
        else
            files.push_back(prefix + e.name);
    }
}

bool removeDirectoryTree(const wxString& dir, const std::function<void(const wxString&)>& report)
{
    std::vector<std::pair<wxString, bool>> entries;
    if (DIR* d = ::opendir(dir.fn_str())) {
        while (const dirent* e = ::readdir(d)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            struct stat st;
            // AT_SYMLINK_NOFOLLOW: a link to a directory counts as a file and is unlinked, never
            // descended into.
            const bool isDir = ::fstatat(::dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            entries.emplace_back(dir + "/" + wxString(n, *wxConvFileName), isDir);
        }
        ::closedir(d);
    } else {
        // An unreadable directory is still tried with rmdir below, which fails if it is not empty.
        report(wxString::Format(_("Could not read the directory %s: %s"), dir, sysError(errno)));
    }
    for (const auto& [full, isDir] : entries) {
        if (isDir) {
            // The result of a nested call is not needed: anything left inside makes the rmdir of
            // this directory fail and report.
            removeDirectoryTree(full, report);
        } else if (::unlink(full.fn_str()) != 0) {
            // unlink removes a link itself, never what it points to.
            report(wxString::Format(_("Could not delete the file %s: %s"), full, sysError(errno)));
        }
    }
    if (::rmdir(dir.fn_str()) != 0) {
        report(_("Could not remove directory ") + dir);
        return false;
    }
    return true;
}
