#pragma once
// A file on its way into the folder, renamed into place (place) once its row is ready; until
// then nothing at the target changes. It is either a copy written under a temporary name in
// the folder (removed again when it goes without having been placed), or, for a move within
// one file system, the source itself, which place() renames: inode, times and attributes
// stay as they are.
//
// While a temporary exists this program holds a lock on it: a start of the program removes
// the temporaries nobody holds (left by a program that was killed), never one that a running
// import is writing.
#include <wx/string.h>

#include <cstdint>
#include <sys/stat.h>

class TransferWork;

class TemporaryCopy
{
public:
    TemporaryCopy() = default;
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;
    // Hands the file (and its lock) over; other is left with none.
    TemporaryCopy(TemporaryCopy&& other) noexcept;
    TemporaryCopy& operator=(TemporaryCopy&& other) noexcept;
    ~TemporaryCopy();

    enum class Result
    {
        Done,
        Failed,  // why() says what went wrong; nothing is left behind
        Stopped, // work was cancelled: nothing is left behind
    };

    // Copies the regular file src (a link is followed to it) in full, with its permissions,
    // modification time and `user.*` extended attributes (where the folder's file system
    // takes them), into folder (ending with "/"). The kernel copies the bytes where it can
    // (copy_file_range, a reflink), holes stay holes. `durable`: synced before it returns.
    // work (when given) gets the bytes done and is looked at for Stop between pieces.
    Result write(const wxString& src, const wxString& folder, bool durable, TransferWork* work = nullptr);
    // Why the last write failed.
    const wxString& why() const { return m_why; }
    // Whether the written copy was made from the file that src describes now (the same file,
    // not changed since: size, modification and change times).
    bool madeFrom(const struct stat& src) const;

    // Makes this a move of src by rename: place() renames src itself. Used when src and the
    // folder are on one file system; place() answers EXDEV when they turn out not to be.
    void moveByRename(const wxString& src);
    bool movesByRename() const { return m_renamesSource; }

    // The file that place() puts at the target (the temporary or the moved source); empty
    // when there is none. Attributes written on it arrive with it.
    const wxString& path() const { return m_path; }

    // Renames the file to target: 0, or the errno (the file stays for another try). Without
    // `replace` a file that took the name meanwhile is never overwritten (EEXIST). A copy
    // that replaces a file is on disk before the old one goes.
    int place(const wxString& target, bool replace);

    // Whether name is one of the temporaries an import writes.
    static bool IsTemporaryName(const wxString& name);
    // Removes the import temporaries in folder that no running import holds. Returns how many.
    static int RemoveAbandoned(const wxString& folder);
    // The same on a thread of its own, so that a start does not wait for a big folder's listing.
    static void RemoveAbandonedSoon(const wxString& folder);

private:
    void discard();

    wxString m_path;
    wxString m_why;
    int m_lock = -1;
    struct stat m_source = {};
    bool m_synced = false;
    bool m_renamesSource = false;
};

// The bytes of in (from its start, size bytes) written at the same offsets of out: through
// copy_file_range where the kernel offers it, else with large buffered reads; holes in in are
// skipped (out is extended to size at the end). 0, ECANCELED when work was cancelled, or the
// errno. Exposed for tests.
int copyFileData(int in, int out, std::uint64_t size, TransferWork* work);
