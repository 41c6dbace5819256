#include "platform/FileAttributes.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileAttributes {

const char* const kTags = "user.xdg.tags";
const char* const kComment = "user.xdg.comment";

namespace {

bool unsupported(int err)
{
    // EPERM is what a user attribute on a symbolic link (or other special file) gets.
    return err == ENOTSUP || err == EOPNOTSUPP || err == EPERM;
}

} // namespace

namespace {

// A tag list taken piece by piece: a tag that is not UTF-8 text, or holds a NUL, is left out,
// and the others are kept.
wxString validTags(const std::string& value)
{
    wxString text;
    size_t from = 0;
    for (;;) {
        const size_t comma = value.find(',', from);
        const size_t end = comma == std::string::npos ? value.size() : comma;
        const std::string piece = value.substr(from, end - from);
        const wxString tag = wxString::FromUTF8(piece.data(), piece.size());
        if (!piece.empty() && !tag.empty() && piece.find('\0') == std::string::npos) {
            if (!text.empty())
                text += ',';
            text += tag;
        }
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return text;
}

std::optional<wxString> textOf(std::string value, const char* name)
{
    // Some writers count a terminating NUL into the value.
    while (!value.empty() && value.back() == '\0')
        value.pop_back();
    if (std::strcmp(name, kTags) == 0)
        return validTags(value);
    const wxString text = wxString::FromUTF8(value.data(), value.size());
    if (text.empty() && !value.empty())
        return std::nullopt; // not UTF-8: nothing this program could show or keep
    return text;
}

std::optional<wxString> readAt(const char* p, const char* name)
{
    // Most values are short: one call reads them.
    char small[1024];
    const ssize_t got = ::lgetxattr(p, name, small, sizeof small);
    if (got >= 0)
        return textOf(std::string(small, static_cast<size_t>(got)), name);
    if (errno != ERANGE)
        return std::nullopt;
    std::string value;
    // The size may grow between the two calls when another program writes meanwhile.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::lgetxattr(p, name, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        value.resize(static_cast<size_t>(size));
        const ssize_t read = ::lgetxattr(p, name, value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<size_t>(read));
            return textOf(std::move(value), name);
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<wxString> read(const wxString& path, const char* name)
{
    return readAt(path.fn_str(), name);
}

namespace {
std::atomic<unsigned long> g_readCount{0};
}

unsigned long readCount()
{
    return g_readCount.load();
}

void readTagsAndComment(const wxString& path, std::optional<wxString>& tags, std::optional<wxString>& comment)
{
    g_readCount.fetch_add(1, std::memory_order_relaxed);
    tags.reset();
    comment.reset();
    const wxCharBuffer p = path.fn_str();
    // Most files carry no attribute at all: one listing answers for them.
    char names[1024];
    const ssize_t n = ::llistxattr(p, names, sizeof names);
    if (n == 0 || (n < 0 && errno != ERANGE))
        return;
    bool hasTags = n < 0, hasComment = n < 0; // a list too long to read here: just ask
    for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(names + i)) + 1) {
        hasTags = hasTags || std::strcmp(names + i, kTags) == 0;
        hasComment = hasComment || std::strcmp(names + i, kComment) == 0;
    }
    if (hasTags)
        tags = readAt(p, kTags);
    if (hasComment)
        comment = readAt(p, kComment);
}

Outcome write(const wxString& path, const char* name, const wxString& value)
{
    const wxCharBuffer p = path.fn_str();
    int rc;
    if (value.empty()) {
        rc = ::lremovexattr(p, name);
        if (rc != 0 && errno == ENODATA)
            return Outcome::Done;
    } else {
        const wxScopedCharBuffer utf8 = value.utf8_str();
        rc = ::lsetxattr(p, name, utf8.data(), utf8.length(), 0);
    }
    if (rc == 0)
        return Outcome::Done;
    return unsupported(errno) ? Outcome::Unsupported : Outcome::Failed;
}

bool supportedIn(const wxString& directory)
{
    wxString dir = directory;
    if (!dir.EndsWith("/"))
        dir += "/";
    std::string scratch = std::string(dir.fn_str()) + ".kestrelmoor-xattr-XXXXXX";
    const int fd = ::mkstemp(scratch.data());
    if (fd < 0)
        return false;
    const bool ok = ::fsetxattr(fd, kComment, "x", 1, 0) == 0;
    ::close(fd);
    ::unlink(scratch.c_str());
    return ok;
}

} // namespace FileAttributes
