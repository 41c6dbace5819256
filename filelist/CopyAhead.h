#pragma once
// Copies of the files still to come in the unattended rest of a drop, made one after another
// on the import's worker while the GUI thread writes the rows of the files before them and
// renames them into place. Only small files are copied ahead, and only a few at a time. A copy
// is used only for the file it was made for, and only when that file has not changed since;
// every copy not used is stopped and removed. A file that comes by rename (a move within the
// file system) is not copied: it is looked at ahead instead, in the same order. Model code.
#include "filelist/TemporaryCopy.h"
#include "filelist/TransferWork.h"
#include "filelist/TransferWorker.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <sys/stat.h>

class CopyAhead
{
public:
    // Files at least this big are copied when their turn comes.
    static constexpr std::uint64_t kLargest = 1u << 20;
    // Copies made or waiting at most, and their bytes.
    static constexpr std::size_t kFiles = 32;
    static constexpr std::uint64_t kBytes = 8u << 20;

    // What was found of a file that comes by rename. Its answers hold only while the file is
    // still the one `link` describes (matches): a change of its permissions or attributes
    // moves its change time.
    struct Look
    {
        struct stat link = {};
        bool found = false;      // the path names a regular file
        bool usableName = false; // its name comes through to the disk as it is
        bool readable = false;
        bool targetFree = false; // nothing had the name in the folder
        std::optional<wxString> tags, comment; // its attributes, when they were asked for
        bool matches(const struct stat& now) const;
    };

    // One file's copy, or look. Its work goes first when it is dropped: stopped, waited for,
    // and then the temporary is removed with the copy.
    struct Copy
    {
        std::size_t index = 0; // the file's place in the drop
        wxString source;       // the job's own texts: the GUI thread never touches them meanwhile
        wxString folder;
        bool looks = false;    // a look, not a copy
        TemporaryCopy copy;
        TemporaryCopy::Result result = TemporaryCopy::Result::Failed;
        Look look;
        std::unique_ptr<TransferWork> work;
    };

    explicit CopyAhead(const wxString& folder);
    // Stops the copies and removes every one not taken.
    ~CopyAhead();
    CopyAhead(const CopyAhead&) = delete;
    CopyAhead& operator=(const CopyAhead&) = delete;

    // Whether one more copy of size bytes may be queued now.
    bool hasRoom(std::uint64_t size) const;
    // Queues the copy of path, the file at index of the drop (after those queued before).
    void add(std::size_t index, const wxString& path, const TransferWork::Place& place);
    // Queues a look at path, the file at index of the drop, which would take the name `name`
    // in the folder; its attributes are read when `attributes`.
    void look(std::size_t index, const wxString& path, const wxString& name, bool attributes,
              const TransferWork::Place& place);
    // The copy queued for the file at index, or null. The copies of the files before it (which
    // did not come, or came otherwise) are dropped.
    std::unique_ptr<Copy> take(std::size_t index);
    // The same for a look, once it is done (waiting for it when it is not).
    std::unique_ptr<Copy> takeLook(std::size_t index);
    // Whether the copy queued for the file at index is complete and was made from the file
    // that src describes now.
    bool readyFor(std::size_t index, const struct stat& src) const;
    // Drops every copy.
    void clear();

private:
    // The entry for the file at index when it is of the kind asked for, dropping those before it.
    std::unique_ptr<Copy> takeFront(std::size_t index, bool looks);
    std::unique_ptr<Copy> popFront();

    wxString m_folder;
    std::uint64_t m_bytes = 0;
    // Before the copies: a worker outlives every job given to it.
    TransferWorker m_worker;
    std::deque<std::unique_ptr<Copy>> m_copies;
};
