#include "filelist/TemporaryCopy.h"

#include "filelist/FileOps.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TemporaryCopy::~TemporaryCopy()
{
    if (!m_path.empty())
        ::unlink(m_path.fn_str());
}

wxString TemporaryCopy::write(const wxString& src, const wxString& folder, bool durable, bool flushSoon)
{
    // O_NONBLOCK: opening a FIFO must not hang the program; it is refused below anyway.
    const int in = ::open(src.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return sysError(errno);
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return "it is not a regular file";
    }

    const int out = createTemporary(folder, 0600, m_path);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        m_path.clear();
        return sysError(err);
    }

    int err = 0;
    std::string buffer(256 * 1024, '\0');
    for (;;) {
        const ssize_t n = ::read(in, &buffer[0], buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
            err = errno;
            break;
        }
    }
    ::close(in);
    if (!err) {
        ::fchmod(out, st.st_mode & 0777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
        if (durable) {
            if (::fsync(out) != 0)
                err = errno;
            m_synced = !err;
        } else if (flushSoon) {
            ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
        }
    }
    if (!closeChecked(out) && !err)
        err = errno;
    if (err) {
        ::unlink(m_path.fn_str());
        m_path.clear();
        return sysError(err);
    }
    return wxString();
}

int TemporaryCopy::place(const wxString& target, bool replace)
{
    if (replace && !m_synced) {
        if (const int err = syncFile(m_path))
            return err;
        m_synced = true;
    }
    const int err = renameInFolder(m_path, target, replace);
    if (!err)
        m_path.clear();
    return err;
}
