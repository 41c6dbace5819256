#include "filelist/FolderScan.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace {

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

bool hasHighBytes(const char* s)
{
    for (; *s; ++s)
        if (static_cast<unsigned char>(*s) >= 0x80)
            return true;
    return false;
}

} // namespace

size_t nameHash(const wxString& name)
{
    return std::hash<std::wstring_view>()(std::wstring_view(name.wx_str(), name.length()));
}

void ChangeTimes::sort()
{
    std::stable_sort(m_times.begin(), m_times.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_times.erase(std::unique(m_times.begin(), m_times.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  m_times.end());
    m_times.shrink_to_fit();
}

const std::int64_t* ChangeTimes::find(int docId) const
{
    auto at = std::lower_bound(m_times.begin(), m_times.end(), docId,
                               [](const auto& entry, int id) { return entry.first < id; });
    return at != m_times.end() && at->first == docId ? &at->second : nullptr;
}

bool isTransferTemporary(const wxString& name)
{
    return name.StartsWith(kTransferTemporaryPrefix);
}

std::unordered_map<wxString, std::vector<std::pair<int, SeenFile>>>& rememberedIdentities()
{
    static std::unordered_map<wxString, std::vector<std::pair<int, SeenFile>>> identities;
    return identities;
}

// The regular files directly in the folder, as a stat that follows links sees them: a link
// to a file counts as that file; directories, links to directories and special files are
// left out, and nothing is descended into. Hidden files are included. A link whose target
// cannot be reached now (a drive that is not mounted) goes into `unseen`: it is still in the
// folder, so its document must stay.
bool scanFolder(const wxString& folder, std::vector<ScannedFile>& files, std::vector<wxString>& unseen,
                wxString& error, bool withDetails)
{
    DIR* dir = ::opendir(folder.fn_str());
    if (!dir) {
        error = wxString::Format(_("Cannot read the folder \"%s\": %s"), folder, wxSysErrorMsgStr(errno));
        return false;
    }
    const int fd = ::dirfd(dir);
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        if (std::strncmp(n, kTransferTemporaryPrefix, sizeof kTransferTemporaryPrefix - 1) == 0)
            continue;
        struct stat st;
        // The entry says what a plain file is; only links (and file systems that do not say)
        // need a look at what they lead to.
        const bool skipStat = !withDetails && entry->d_type == DT_REG;
        if (skipStat)
            std::memset(&st, 0, sizeof st);
        const bool reached = skipStat || ::fstatat(fd, n, &st, 0) == 0;
        if (reached && !skipStat && !S_ISREG(st.st_mode))
            continue;
        struct stat lst;
        if (!reached && (entry->d_type == DT_REG || ::fstatat(fd, n, &lst, AT_SYMLINK_NOFOLLOW) != 0
                         || !S_ISLNK(lst.st_mode)))
            continue; // a file that went while the folder was being read
        const bool high = hasHighBytes(n);
        wxString name = high ? wxString(n, *wxConvFileName) : wxString::FromAscii(n);
        // A name that does not survive the trip to text and back could not be found again by
        // any later command; it is left out rather than listed under a wrong name.
        if (name.empty() || (high && std::strcmp(name.fn_str(), n) != 0))
            continue;
        if (!reached) {
            unseen.push_back(name);
            continue;
        }
        files.emplace_back(std::move(name), identityOf(st),
                           wxLongLong(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                           static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
    }
    ::closedir(dir);
    if (readError) {
        error = wxString::Format(_("Cannot read the folder \"%s\": %s"), folder, wxSysErrorMsgStr(readError));
        return false;
    }
    return true;
}

// Whether a file without a place in the scan is there now, as the scan would have listed it.
// The scan is read before the database is locked; an import that finished in between (in
// this process or another) has put its file in place before writing its row, so such a row
// must not be taken for one whose file is gone.
bool arrivedAfterScan(const wxString& folder, const wxString& name, std::uint64_t& size, wxLongLong& modifiedMs)
{
    struct stat st;
    if (::stat((folder + name).fn_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    size = static_cast<std::uint64_t>(st.st_size);
    modifiedMs = wxLongLong(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return true;
}
