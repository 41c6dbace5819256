#include "filelist/FolderScan.h"

#include "filelist/ListData.h"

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

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

namespace {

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

namespace {

// Every entry scanFolder lists, in directory order: entry(bytes, text, st) gets the name as on
// disk, its text when it has bytes above ASCII (else null: the bytes are the text), and what
// a stat that follows links found (null for a link whose target cannot be reached now; zero
// for a plain file when !withDetails, which is not looked at beyond its entry).
template <class Entry>
bool forEachFile(const wxString& folder, bool withDetails, wxString& error, Entry&& entry, bool makeTexts = true)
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
        const dirent* found = ::readdir(dir);
        if (!found) {
            readError = errno;
            break;
        }
        const char* n = found->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        if (found->d_type != DT_REG && found->d_type != DT_LNK && found->d_type != DT_UNKNOWN)
            continue;
        if (std::strncmp(n, kTransferTemporaryPrefix, sizeof kTransferTemporaryPrefix - 1) == 0)
            continue;
        struct stat st;
        // The entry says what a plain file is; only links (and file systems that do not say)
        // need a look at what they lead to.
        const bool skipStat = !withDetails && found->d_type == DT_REG;
        if (skipStat)
            std::memset(&st, 0, sizeof st);
        const bool reached = skipStat || ::fstatat(fd, n, &st, 0) == 0;
        if (reached && !skipStat && !S_ISREG(st.st_mode))
            continue;
        struct stat lst;
        if (!reached && (found->d_type == DT_REG || ::fstatat(fd, n, &lst, AT_SYMLINK_NOFOLLOW) != 0
                         || !S_ISLNK(lst.st_mode)))
            continue; // a file that went while the folder was being read
        const bool high = makeTexts && hasHighBytes(n);
        wxString text;
        if (high) {
            // A name that does not survive the trip to text and back could not be found again
            // by any later command; it is left out rather than listed under a wrong name.
            text = wxString(n, *wxConvFileName);
            if (text.empty() || std::strcmp(text.fn_str(), n) != 0)
                continue;
        }
        entry(n, high ? &text : nullptr, reached ? &st : nullptr);
    }
    ::closedir(dir);
    if (readError) {
        error = wxString::Format(_("Cannot read the folder \"%s\": %s"), folder, wxSysErrorMsgStr(readError));
        return false;
    }
    return true;
}

} // namespace

bool scanFolder(const wxString& folder, std::vector<ScannedFile>& files, std::vector<wxString>& unseen,
                wxString& error, bool withDetails)
{
    return forEachFile(folder, withDetails, error, [&](const char* bytes, const wxString* text, const struct stat* st) {
        wxString name = text ? *text : wxString::FromAscii(bytes);
        if (!st) {
            unseen.push_back(name);
            return;
        }
        files.emplace_back(std::move(name), identityOf(*st),
                           wxLongLong(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1000000,
                           static_cast<std::int64_t>(st->st_ctim.tv_sec) * 1000000000 + st->st_ctim.tv_nsec);
    });
}

// A name that does not survive the trip to text and back could not be found again by any
// later command; it is left out rather than listed under a wrong name.
bool nameText(const char* bytes, wxString& text)
{
    if (!hasHighBytes(bytes)) {
        text = wxString::FromAscii(bytes);
        return true;
    }
    text = wxString(bytes, *wxConvFileName);
    return !text.empty() && std::strcmp(text.fn_str(), bytes) == 0;
}

std::future<FolderScanResult> scanFolderInBackground(const wxString& folder)
{
    // A text of its own for the worker: nothing is shared with the caller's.
    return std::async(std::launch::async, [folder = wxString(folder.wc_str())] {
        FolderScanResult result;
        // Room for about as many entries as the directory's size suggests, so that the blocks
        // are not copied as they grow: pages never written to cost nothing.
        struct stat dir;
        if (::stat(folder.fn_str(), &dir) == 0 && dir.st_size > 0) {
            const size_t guess = std::min<size_t>(static_cast<size_t>(dir.st_size) / 16, size_t(1) << 24);
            result.entries.reserve(guess);
            result.names.reserve(guess * 24);
        }
        result.ok = forEachFile(
            folder, true, result.error,
            [&](const char* bytes, const wxString*, const struct stat* st) {
                FolderScanResult::Entry e{};
                e.nameAt = result.names.size();
                result.names.append(bytes);
                result.names.push_back('\0');
                e.reached = st != nullptr;
                if (st) {
                    e.dev = st->st_dev;
                    e.ino = st->st_ino;
                    e.size = static_cast<std::uint64_t>(st->st_size);
                    e.mtimeSec = st->st_mtim.tv_sec;
                    e.mtimeNsec = st->st_mtim.tv_nsec;
                    e.ctimeNs = static_cast<std::int64_t>(st->st_ctim.tv_sec) * 1000000000 + st->st_ctim.tv_nsec;
                }
                result.entries.push_back(e);
            },
            false);
        return result;
    });
}

bool takeScannedFiles(FolderScanResult&& scan, std::vector<ScannedFile>& files, std::vector<wxString>& unseen,
                      wxString& error)
{
    if (!scan.ok) {
        error = scan.error;
        return false;
    }
    files.reserve(files.size() + scan.entries.size());
    for (const FolderScanResult::Entry& e : scan.entries) {
        wxString name;
        if (!nameText(scan.names.data() + e.nameAt, name))
            continue;
        if (!e.reached) {
            unseen.push_back(name);
            continue;
        }
        FileIdentity id;
        id.dev = e.dev;
        id.ino = e.ino;
        id.size = e.size;
        id.mtimeNs = static_cast<std::int64_t>(e.mtimeSec) * 1000000000 + e.mtimeNsec;
        files.emplace_back(std::move(name), id, wxLongLong(e.mtimeSec) * 1000 + e.mtimeNsec / 1000000, e.ctimeNs);
    }
    decltype(scan.entries)().swap(scan.entries);
    decltype(scan.names)().swap(scan.names);
    return true;
}

bool scanFolderHeld(const wxString& folder, bool withDetails, std::string& names, std::vector<HeldFile>& files,
                    wxString& error)
{
    return forEachFile(folder, withDetails, error, [&](const char* bytes, const wxString* text, const struct stat* st) {
        if (!st)
            return; // not listed until its target is back
        HeldFile file;
        file.nameAt = names.size();
        if (text)
            names.append(heldBytes(*text));
        else
            names.append(bytes);
        file.nameLength = names.size() - file.nameAt;
        file.size = static_cast<std::uint64_t>(st->st_size);
        file.modifiedMs = static_cast<std::int64_t>(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1000000;
        files.push_back(file);
    });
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
