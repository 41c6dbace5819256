/*
 * Queues copies of small files and looks at renamed ones as jobs on one worker, in drop order, and
 * hands each back only to the file index it was made for. add and look append to a deque kept in
 * ascending index order. take, takeLook and readyFor walk it from the front, and taking an index
 * drops every entry before it. m_bytes counts the bytes of queued copies only, and hasRoom checks
 * it together with the entry count before another copy is added.
 */
#include "filelist/CopyAhead.h"

#include "filelist/FileOps.h"
#include "platform/FileAttributes.h"
#include "platform/PathBytes.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CopyAhead::CopyAhead(const wxString& folder) : m_folder(folder) {}

CopyAhead::~CopyAhead()
{
    clear();
}

bool CopyAhead::hasRoom(std::uint64_t size) const
{
    // All three limits must hold: under 1 MiB, fewer than 32 entries (looks count too), and total
    // copy bytes no more than 8 MiB with this one.
    return size < kLargest && m_copies.size() < kFiles && m_bytes + size <= kBytes;
}

void CopyAhead::add(std::size_t index, const wxString& path, const TransferWork::Place& place)
{
    auto c = std::make_unique<Copy>();
    c->index = index;
    // Built from the raw characters so that the job holds its own texts, apart from those the GUI
    // thread goes on using.
    c->source = wxString(path.wc_str());
    c->folder = wxString(m_folder.wc_str());
    // The raw pointer stays valid while the job runs: the Copy never moves out of its unique_ptr,
    // and its work member is declared last, so it is destroyed first.
    Copy* copy = c.get();
    // Not synced here: a small copy is synced with the others before any moved source goes,
    // and a copy that replaces a file is synced before it takes the name.
    c->work = std::make_unique<TransferWork>(
        place, [copy](TransferWork& w) { copy->result = copy->copy.write(copy->source, copy->folder, false, &w); },
        m_worker);
    m_bytes += place.fileBytes;
    m_copies.push_back(std::move(c));
}

void CopyAhead::look(std::size_t index, const wxString& path, const wxString& name, bool attributes,
                     const TransferWork::Place& place)
{
    auto c = std::make_unique<Copy>();
    c->index = index;
    c->source = wxString(path.wc_str());
    c->folder = wxString((m_folder + name).wc_str()); // where it would go
    c->looks = true;
    Copy* copy = c.get();
    c->work = std::make_unique<TransferWork>(
        place,
        [copy, attributes](TransferWork&) {
            Look& look = copy->look;
            const wxCharBuffer source = copy->source.fn_str();
            // lstat does not follow links, so a symbolic link is not found as a regular file.
            look.found = ::lstat(source, &look.link) == 0 && S_ISREG(look.link.st_mode);
            if (!look.found)
                return;
            const wxString name = copy->source.AfterLast('/');
            look.usableName =
                PathBytes::CheckName(name) == PathBytes::NameFault::None && PathBytes::RoundTrips(copy->source);
            look.readable = ::faccessat(AT_FDCWD, source, R_OK, AT_EACCESS) == 0;
            struct stat target;
            // Free only when lstat fails for want of the name; any other failure, such as a lack
            // of permission, counts as taken.
            look.targetFree = ::lstat(copy->folder.fn_str(), &target) != 0 && errno == ENOENT;
            if (attributes)
                FileAttributes::readTagsAndComment(copy->source, look.tags, look.comment);
        },
        m_worker);
    m_copies.push_back(std::move(c));
}

bool CopyAhead::Look::matches(const struct stat& now) const
{
    return found && unchangedSince(link, now);
}

std::unique_ptr<CopyAhead::Copy> CopyAhead::takeFront(std::size_t index, bool looks)
{
    // Indices rise from front to back, so entries below index belong to files that did not use
    // them, and they are dropped.
    while (!m_copies.empty() && m_copies.front()->index < index)
        popFront();
    // An entry for this index but of the other kind stays in the queue.
    if (m_copies.empty() || m_copies.front()->index != index || m_copies.front()->looks != looks)
        return nullptr;
    return popFront();
}

std::unique_ptr<CopyAhead::Copy> CopyAhead::popFront()
{
    std::unique_ptr<Copy> c = std::move(m_copies.front());
    m_copies.pop_front();
    // Looks were never added to m_bytes, so only copies are taken off it.
    if (!c->looks)
        m_bytes -= c->work->place().fileBytes;
    return c;
}

std::unique_ptr<CopyAhead::Copy> CopyAhead::takeLook(std::size_t index)
{
    std::unique_ptr<Copy> c = takeFront(index, true);
    if (c)
        c->work->wait();
    return c;
}

std::unique_ptr<CopyAhead::Copy> CopyAhead::take(std::size_t index)
{
    // Not waited for: the caller checks readyFor before it uses the copy's result.
    return takeFront(index, false);
}

bool CopyAhead::readyFor(std::size_t index, const struct stat& src) const
{
    for (const auto& c : m_copies) {
        // The deque is ordered by index, so the search ends once it is past the index.
        if (c->index > index)
            break;
        // Its result and file are the worker's until it has finished.
        if (c->index == index)
            return c->work->finished() && c->result == TemporaryCopy::Result::Done && c->copy.madeFrom(src);
    }
    return false;
}

void CopyAhead::clear()
{
    // The last first: the worker is not started on a copy that is about to be dropped.
    while (!m_copies.empty())
        m_copies.pop_back();
    m_bytes = 0;
}
