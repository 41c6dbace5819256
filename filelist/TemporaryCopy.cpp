#include "filelist/TemporaryCopy.h"

#include "filelist/FileOps.h"
#include "filelist/TransferWork.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Pieces small enough that Stop and the progress follow within a fraction of a second.
constexpr std::uint64_t kPiece = 16u << 20;
constexpr std::size_t kBuffer = 1u << 20;

// The user's own extended attributes (tags and comment among them) go with the copy. Others
// (security, system) belong to the place a file is in, not to the file.
void copyUserAttributes(int in, int out)
{
    ssize_t size = ::flistxattr(in, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::flistxattr(in, names.data(), names.size());
    if (size <= 0)
        return;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        if (std::strncmp(name, "user.", 5) != 0)
            continue;
        const ssize_t n = ::fgetxattr(in, name, nullptr, 0);
        if (n < 0)
            continue;
        value.resize(static_cast<std::size_t>(n) + 1);
        const ssize_t got = ::fgetxattr(in, name, value.data(), value.size());
        if (got < 0)
            continue;
        if (::fsetxattr(out, name, value.data(), static_cast<std::size_t>(got), 0) != 0
            && (errno == ENOTSUP || errno == EOPNOTSUPP))
            return; // the folder's file system keeps none: the row still has the tags
    }
}

int lockTemporary(const wxString& path)
{
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

} // namespace

int copyFileData(int in, int out, std::uint64_t size, TransferWork* work)
{
    const off_t end = static_cast<off_t>(size);
    bool kernelCopy = true;
    std::unique_ptr<char[]> buffer;
    off_t pos = 0;
    off_t written = 0;
    while (pos < end) {
        if (work && work->cancelRequested())
            return ECANCELED;
        // Only the parts that hold data are copied: a sparse file stays sparse.
        off_t data = ::lseek(in, pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // a hole up to the end
            data = pos; // no hole information: copy everything
        }
        if (data >= end)
            break;
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > end)
            hole = end;
        if (hole <= data)
            hole = std::min<off_t>(end, data + static_cast<off_t>(kPiece));
        off_t at = data;
        while (at < hole) {
            if (work && work->cancelRequested())
                return ECANCELED;
            const std::size_t piece = static_cast<std::size_t>(std::min<off_t>(hole - at, kPiece));
            ssize_t n;
            if (kernelCopy) {
                loff_t inOff = at;
                loff_t outOff = at;
                n = ::copy_file_range(in, &inOff, out, &outOff, piece, 0);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP
                        || errno == ENOTSUP || errno == EBADF || errno == ETXTBSY) {
                        kernelCopy = false; // large buffered reads instead
                        continue;
                    }
                    return errno;
                }
            } else {
                if (!buffer)
                    buffer = std::make_unique<char[]>(kBuffer);
                n = ::pread(in, buffer.get(), std::min(piece, kBuffer), at);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    return errno;
                }
                for (ssize_t done = 0; done < n;) {
                    const ssize_t w = ::pwrite(out, buffer.get() + done, static_cast<std::size_t>(n - done), at + done);
                    if (w < 0) {
                        if (errno == EINTR)
                            continue;
                        return errno;
                    }
                    done += w;
                }
            }
            if (n == 0) {
                // The file got shorter while it was read: the copy has what there was.
                return ::ftruncate(out, at) == 0 ? 0 : errno;
            }
            at += n;
            written = std::max(written, at);
            if (work)
                work->setBytesDone(static_cast<std::uint64_t>(at));
        }
        pos = hole;
    }
    if (written < end && ::ftruncate(out, end) != 0)
        return errno;
    if (work)
        work->setBytesDone(size);
    return 0;
}

TemporaryCopy::~TemporaryCopy()
{
    discard();
}

TemporaryCopy::TemporaryCopy(TemporaryCopy&& other) noexcept
{
    *this = std::move(other);
}

TemporaryCopy& TemporaryCopy::operator=(TemporaryCopy&& other) noexcept
{
    if (this == &other)
        return *this;
    discard();
    m_path = other.m_path;
    m_why = other.m_why;
    m_lock = other.m_lock;
    m_source = other.m_source;
    m_synced = other.m_synced;
    m_renamesSource = other.m_renamesSource;
    // Nothing of it is other's to remove or unlock any more.
    other.m_path.clear();
    other.m_lock = -1;
    other.m_synced = false;
    other.m_renamesSource = false;
    return *this;
}

bool TemporaryCopy::madeFrom(const struct stat& src) const
{
    return !m_path.empty() && !m_renamesSource && unchangedSince(m_source, src);
}

void TemporaryCopy::discard()
{
    if (!m_path.empty() && !m_renamesSource)
        ::unlink(m_path.fn_str());
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
    m_path.clear();
    m_renamesSource = false;
    m_synced = false;
}

void TemporaryCopy::moveByRename(const wxString& src)
{
    discard();
    m_path = src;
    m_renamesSource = true;
}

TemporaryCopy::Result TemporaryCopy::write(const wxString& src, const wxString& folder, bool durable,
                                           TransferWork* work)
{
    discard();
    m_why.clear();
    // O_NONBLOCK: opening a FIFO must not hang the program; it is refused below anyway.
    const int in = ::open(src.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        m_why = sysError(errno);
        return Result::Failed;
    }
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        m_why = "it is not a regular file";
        return Result::Failed;
    }
    m_source = st;

    const int out = createTemporary(folder, 0600, m_path);
    if (out < 0) {
        m_why = sysError(errno);
        ::close(in);
        m_path.clear();
        return Result::Failed;
    }
    m_lock = lockTemporary(m_path);

    int err = copyFileData(in, out, static_cast<std::uint64_t>(st.st_size), work);
    if (!err) {
        copyUserAttributes(in, out);
        ::fchmod(out, st.st_mode & 0777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (durable) {
            if (::fsync(out) != 0)
                err = errno;
            m_synced = !err;
        }
        // Stop pressed while the copy was being synced still stops it: nothing is placed yet.
        if (!err && work && work->cancelRequested())
            err = ECANCELED;
    }
    ::close(in);
    if (!closeChecked(out) && !err)
        err = errno;
    if (err) {
        discard();
        if (err == ECANCELED)
            return Result::Stopped;
        m_why = sysError(err);
        return Result::Failed;
    }
    return Result::Done;
}

int TemporaryCopy::place(const wxString& target, bool replace)
{
    if (m_path.empty())
        return ENOENT;
    if (replace && !m_synced && !m_renamesSource) {
        if (const int err = syncFile(m_path))
            return err;
        m_synced = true;
    }
    const int err = renameInFolder(m_path, target, replace);
    if (!err) {
        // No longer a temporary: nothing to remove, nothing to hold.
        m_path.clear();
        discard();
    }
    return err;
}

namespace {

// ".kestrelmoor-" and twelve hex digits, as createTemporary names them.
bool isTemporaryName(const char* name)
{
    if (std::strncmp(name, ".kestrelmoor-", 13) != 0 || std::strlen(name) != 25)
        return false;
    for (const char* c = name + 13; *c; ++c)
        if (!std::isxdigit(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

// Plain system calls only: it may run on a thread of its own.
int removeAbandonedIn(const std::string& folder)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return 0;
    const int dirFd = ::dirfd(d);
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!isTemporaryName(e->d_name))
            continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Held by a running import: its lock stays until the file is in place or removed.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::unlinkat(dirFd, e->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

} // namespace

bool TemporaryCopy::IsTemporaryName(const wxString& name)
{
    return isTemporaryName(name.utf8_str().data());
}

int TemporaryCopy::RemoveAbandoned(const wxString& folder)
{
    return removeAbandonedIn(std::string(folder.fn_str()));
}

void TemporaryCopy::RemoveAbandonedSoon(const wxString& folder)
{
    if (folder.empty())
        return;
    std::thread([path = std::string(folder.fn_str())] { removeAbandonedIn(path); }).detach();
}
