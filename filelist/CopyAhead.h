#pragma once
// Copies of the files still to come in the unattended rest of a drop, made one after another
// on the import's worker while the GUI thread writes the rows of the files before them and
// renames them into place. Only small files are copied ahead, and only a few at a time. A copy
// is used only for the file it was made for, and only when that file has not changed since;
// every copy not used is stopped and removed. Model code.
#include "filelist/TemporaryCopy.h"
#include "filelist/TransferWork.h"
#include "filelist/TransferWorker.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class CopyAhead
{
public:
    // Files at least this big are copied when their turn comes.
    static constexpr std::uint64_t kLargest = 1u << 20;
    // Copies made or waiting at most, and their bytes.
    static constexpr std::size_t kFiles = 32;
    static constexpr std::uint64_t kBytes = 8u << 20;

    // One file's copy. Its work goes first when it is dropped: stopped, waited for, and then
    // the temporary is removed with the copy.
    struct Copy
    {
        std::size_t index = 0; // the file's place in the drop
        wxString source;       // the job's own texts: the GUI thread never touches them meanwhile
        wxString folder;
        TemporaryCopy copy;
        TemporaryCopy::Result result = TemporaryCopy::Result::Failed;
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
    // The copy queued for the file at index, or null. The copies of the files before it (which
    // did not come, or came otherwise) are dropped.
    std::unique_ptr<Copy> take(std::size_t index);
    // Whether the copy queued for the file at index is complete and was made from the file
    // that src describes now.
    bool readyFor(std::size_t index, const struct stat& src) const;
    // Drops every copy.
    void clear();

private:
    wxString m_folder;
    std::uint64_t m_bytes = 0;
    // Before the copies: a worker outlives every job given to it.
    TransferWorker m_worker;
    std::deque<std::unique_ptr<Copy>> m_copies;
};
