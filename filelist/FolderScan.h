#pragma once
// What is in a folder directory, read once: its regular files (a link to a file counts as that
// file) with what identifies each across a rename, and what the loads of this run saw of each
// document's file. Model code; no windows.
#include <wx/longlong.h>
#include <wx/string.h>

#include <cstdint>
#include <sys/stat.h>
#include <functional>
#include <new>
#include <future>
#include <string>
#include <sys/mman.h>
#include <sys/types.h>
#include <unordered_map>
#include <utility>
#include <vector>

// What tells one file from another on one file system across a rename: the inode, and,
// because a deleted file's inode is soon given to a new one, its size and modification time
// too (a rename changes neither).
struct FileIdentity
{
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;

    bool operator==(const FileIdentity& o) const
    {
        return dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

// The identity of the file that `st` describes.
FileIdentity identityOf(const struct stat& st);

struct FileIdentityHash
{
    size_t operator()(const FileIdentity& f) const
    {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(f.ino) * 31u + static_cast<std::uint64_t>(f.dev)
                                          + static_cast<std::uint64_t>(f.mtimeNs));
    }
};

struct ScannedFile
{
    ScannedFile(wxString&& n, const FileIdentity& identity, wxLongLong modifiedMs, std::int64_t ctimeNs)
        : size(identity.size), modifiedMs(modifiedMs), identity(identity), ctimeNs(ctimeNs)
    {
        name.swap(n);
    }
    // wxString cannot move; swapping keeps a growing vector from copying every name.
    ScannedFile(ScannedFile&& other) noexcept
        : size(other.size), modifiedMs(other.modifiedMs), identity(other.identity), ctimeNs(other.ctimeNs)
    {
        name.swap(other.name);
    }
    ScannedFile& operator=(ScannedFile&& other) noexcept
    {
        name.swap(other.name);
        size = other.size;
        modifiedMs = other.modifiedMs;
        identity = other.identity;
        ctimeNs = other.ctimeNs;
        return *this;
    }

    wxString name;
    std::uint64_t size;
    wxLongLong modifiedMs;
    FileIdentity identity;
    // The inode's change time: moves whenever the file's attributes change.
    std::int64_t ctimeNs;
};

// What the last load saw of a document's file. The name (as a hash) is kept so that a
// database put in the place of another one, whose ids mean other files, matches nothing.
struct SeenFile
{
    size_t nameHash;
    FileIdentity identity;
};

size_t nameHash(const wxString& name);

// Per document, the change time of its file when a load last brought row and attributes
// together: one block sorted by document id (a folder of 200,000 files keeps one per file).
class ChangeTimes
{
public:
    void reserve(size_t count) { m_times.reserve(count); }
    // Added in any order; the first time given for a document counts. Call sort() after.
    void add(int docId, std::int64_t time) { m_times.emplace_back(docId, time); }
    void sort();
    // The time of the document, or null.
    const std::int64_t* find(int docId) const;
    void clear() { std::vector<std::pair<int, std::int64_t>>().swap(m_times); }
    void swap(ChangeTimes& other) noexcept { m_times.swap(other.m_times); }
    size_t size() const { return m_times.size(); }

private:
    std::vector<std::pair<int, std::int64_t>> m_times;
};

// How an import names its file while it is being written (or one a killed import left): such
// a file gets its document and row only when it is renamed into place.
inline constexpr char kTransferTemporaryPrefix[] = ".kestrelmoor-";
bool isTransferTemporary(const wxString& name);

// Per folder database, what each document's file was at the last load of this process: lets
// the next load tell a renamed file from a deleted one and a new one, also where the file
// system keeps no attributes. Only the running program remembers it; the schema has no
// place for it.
std::unordered_map<wxString, std::vector<std::pair<int, SeenFile>>>& rememberedIdentities();

// The regular files directly in the folder, as a stat that follows links sees them: a link
// to a file counts as that file; directories, links to directories and special files are
// left out, and nothing is descended into. Hidden files are included. A link whose target
// cannot be reached now (a drive that is not mounted) goes into `unseen`: it is still in the
// folder, so its document must stay.
// withDetails = false leaves the size, time and identity of a regular file out (zero): such a
// file is not looked at beyond its directory entry, for readers that need only names.
bool scanFolder(const wxString& folder, std::vector<ScannedFile>& files, std::vector<wxString>& unseen,
                wxString& error, bool withDetails = true);

// Memory straight from the system, handed back to it when freed: a worker thread's allocator
// keeps big blocks it has freed (its arena's top is never trimmed), which would stay in the
// program's memory for as long as it runs.
template <class T>
struct PageAllocator
{
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept { ::munmap(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const PageAllocator<U>&) const noexcept
    {
        return false;
    }
};

// What scanFolder finds, read on a thread of its own: the names as bytes in one block and
// what a stat found of each, so that the worker's memory is not left holding tens of
// thousands of small texts once they are freed; the thread that takes it makes the texts.
struct FolderScanResult
{
    struct Entry
    {
        size_t nameAt;
        bool reached; // false: a link whose target cannot be reached now
        dev_t dev;
        ino_t ino;
        std::uint64_t size;
        std::int64_t mtimeSec;
        std::int64_t mtimeNsec;
        std::int64_t ctimeNs;
    };
    bool ok = false;
    // Grown by doubling, so few and big blocks: taken from the system directly.
    std::basic_string<char, std::char_traits<char>, PageAllocator<char>> names; // each name followed by a NUL
    std::vector<Entry, PageAllocator<Entry>> entries;
    wxString error;
};
// Starts the scan of scanFolder (with details) on a worker thread; the future waits for it,
// also when it is dropped unread.
std::future<FolderScanResult> scanFolderInBackground(const wxString& folder);
// What scanFolder would have given for that scan (false with its error when the folder could
// not be read).
bool takeScannedFiles(FolderScanResult&& scan, std::vector<ScannedFile>& files, std::vector<wxString>& unseen,
                      wxString& error);

// A file as scanFolderHeld lists it: its name at `names` [nameAt, nameAt + nameLength).
struct HeldFile
{
    size_t nameAt = 0;
    size_t nameLength = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedMs = 0;
};
// The files scanFolder lists, each by its name as a list row holds it (ListData::nameBytes),
// all in `names`; links whose target cannot be reached are left out. For readers that make no
// documents: no text is made for a name that is plain ASCII or UTF-8.
bool scanFolderHeld(const wxString& folder, bool withDetails, std::string& names, std::vector<HeldFile>& files,
                    wxString& error);

// Whether a file without a place in the scan is there now, as the scan would have listed it.
// The scan is read before the database is locked; an import that finished in between (in
// this process or another) has put its file in place before writing its row, so such a row
// must not be taken for one whose file is gone.
bool arrivedAfterScan(const wxString& folder, const wxString& name, std::uint64_t& size, wxLongLong& modifiedMs);
