#include "filelist/CopyAhead.h"

CopyAhead::CopyAhead(const wxString& folder) : m_folder(folder) {}

CopyAhead::~CopyAhead()
{
    clear();
}

bool CopyAhead::hasRoom(std::uint64_t size) const
{
    return size < kLargest && m_copies.size() < kFiles && m_bytes + size <= kBytes;
}

void CopyAhead::add(std::size_t index, const wxString& path, const TransferWork::Place& place)
{
    auto c = std::make_unique<Copy>();
    c->index = index;
    c->source = wxString(path.wc_str());
    c->folder = wxString(m_folder.wc_str());
    Copy* copy = c.get();
    // Not synced here: a small copy is synced with the others before any moved source goes,
    // and a copy that replaces a file is synced before it takes the name.
    c->work = std::make_unique<TransferWork>(
        place, [copy](TransferWork& w) { copy->result = copy->copy.write(copy->source, copy->folder, false, &w); },
        m_worker);
    m_bytes += place.fileBytes;
    m_copies.push_back(std::move(c));
}

std::unique_ptr<CopyAhead::Copy> CopyAhead::take(std::size_t index)
{
    while (!m_copies.empty() && m_copies.front()->index < index) {
        m_bytes -= m_copies.front()->work->place().fileBytes;
        m_copies.pop_front();
    }
    if (m_copies.empty() || m_copies.front()->index != index)
        return nullptr;
    std::unique_ptr<Copy> c = std::move(m_copies.front());
    m_copies.pop_front();
    m_bytes -= c->work->place().fileBytes;
    return c;
}

bool CopyAhead::readyFor(std::size_t index, const struct stat& src) const
{
    for (const auto& c : m_copies) {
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
