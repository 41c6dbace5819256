#include "filelist/AttributeRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// "KMATTR" and the layout's version; the count of entries follows.
const char kMagic[8] = {'K', 'M', 'A', 'T', 'T', 'R', '0', '1'};

// Two seconds covers file systems that keep change times in whole seconds.
std::int64_t g_minimumAgeNs = 2'000'000'000;

std::uint64_t fnv(std::uint64_t h, const wxString& text)
{
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        h ^= static_cast<std::uint32_t>(static_cast<wxUniChar>(*it).GetValue());
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

wxString AttributeRecord::pathFor(const wxString& databasePath)
{
    return databasePath + ".seen";
}

std::int64_t AttributeRecord::minimumAgeNs()
{
    return g_minimumAgeNs;
}

void AttributeRecord::setMinimumAgeNs(std::int64_t ns)
{
    g_minimumAgeNs = ns;
}

std::uint64_t AttributeRecord::detailsHash(const wxString& description, const wxString& tags)
{
    std::uint64_t h = fnv(14695981039346656037ull, description);
    h ^= 0xffffffffu; // no text holds this character: "a" + "" differs from "" + "a"
    h *= 1099511628211ull;
    return fnv(h, tags);
}

void AttributeRecord::read(const wxString& path)
{
    m_entries.clear();
    std::FILE* f = std::fopen(path.fn_str(), "rb");
    if (!f)
        return;
    char magic[sizeof kMagic];
    std::uint64_t count = 0;
    bool ok = std::fread(magic, sizeof magic, 1, f) == 1 && std::memcmp(magic, kMagic, sizeof magic) == 0
              && std::fread(&count, sizeof count, 1, f) == 1 && count <= (1u << 26);
    if (ok) {
        m_entries.resize(count);
        ok = count == 0 || std::fread(m_entries.data(), sizeof(Entry), count, f) == count;
        // Nothing may follow: a file cut short or written by another layout is not trusted.
        ok = ok && std::fgetc(f) == EOF;
    }
    std::fclose(f);
    if (!ok) {
        std::vector<Entry>().swap(m_entries);
        return;
    }
    sort();
}

void AttributeRecord::writeIfChanged(const wxString& path, const AttributeRecord& before)
{
    if (m_entries.size() == before.m_entries.size()
        && (m_entries.empty()
            || std::memcmp(m_entries.data(), before.m_entries.data(), m_entries.size() * sizeof(Entry)) == 0))
        return;
    // Written beside it and renamed into place: a reader sees the old record or the new one.
    const wxString scratch = path + wxString::Format(".%ld.new", static_cast<long>(::getpid()));
    std::FILE* f = std::fopen(scratch.fn_str(), "wb");
    if (!f)
        return;
    const std::uint64_t count = m_entries.size();
    bool ok = std::fwrite(kMagic, sizeof kMagic, 1, f) == 1 && std::fwrite(&count, sizeof count, 1, f) == 1
              && (count == 0 || std::fwrite(m_entries.data(), sizeof(Entry), count, f) == count);
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(scratch.fn_str(), path.fn_str()) != 0)
        ::unlink(scratch.fn_str());
}

void AttributeRecord::begin(std::int64_t nowNs)
{
    m_entries.clear();
    m_newestNs = nowNs - g_minimumAgeNs;
}

void AttributeRecord::add(int docId, const wxString& description, const wxString& tags, const ScannedFile& file)
{
    if (file.ctimeNs >= m_newestNs)
        return; // changed a moment ago: it may change again without its change time moving
    Entry e;
    std::memset(&e, 0, sizeof e);
    e.docId = docId;
    e.details = detailsHash(description, tags);
    e.dev = static_cast<std::uint64_t>(file.identity.dev);
    e.ino = static_cast<std::uint64_t>(file.identity.ino);
    e.ctimeNs = file.ctimeNs;
    m_entries.push_back(e);
}

void AttributeRecord::sort()
{
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.docId < b.docId; });
    // A document recorded twice (a foreign file) is not trusted at all.
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size();) {
        size_t j = i + 1;
        while (j < m_entries.size() && m_entries[j].docId == m_entries[i].docId)
            ++j;
        if (j == i + 1)
            m_entries[kept++] = m_entries[i];
        i = j;
    }
    m_entries.resize(kept);
}

bool AttributeRecord::unchanged(int docId, const wxString& description, const wxString& tags,
                                const ScannedFile& file) const
{
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), docId,
                               [](const Entry& e, int id) { return e.docId < id; });
    if (at == m_entries.end() || at->docId != docId)
        return false;
    return at->ctimeNs == file.ctimeNs && at->ino == static_cast<std::uint64_t>(file.identity.ino)
           && at->dev == static_cast<std::uint64_t>(file.identity.dev)
           && at->details == detailsHash(description, tags);
}
