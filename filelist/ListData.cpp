/*
 * Keeps each row's name and description as held bytes in one piece of a RowTexts block: the name,
 * a NUL, the description, another NUL. Texts and character counts are made from those bytes when
 * asked for. Tag sets go into one process-wide pool, so a row holds only a pointer. RowTexts hands
 * out memory by moving forward through 256 KiB blocks, and compact() copies the texts still in use
 * into fresh blocks.
 */
#include "filelist/ListData.h"

#include "search/FoldedKey.h"
#include "search/HeldText.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <unordered_set>

namespace {

// Hashes the wide characters themselves, as nameHash in FolderScan does.
struct TextHash
{
    size_t operator()(const wxString& s) const
    {
        return std::hash<std::wstring_view>()(std::wstring_view(s.wx_str(), s.length()));
    }
};

// Every set of tags any row has carried in this process. Few distinct ones exist, and a
// string once here stays, so a row copied out of its model never points at freed text.
const wxString* internTags(const wxString& tags)
{
    static std::mutex lock;
    static std::unordered_set<wxString, TextHash> pool;
    std::lock_guard<std::mutex> hold(lock);
    // A tag set already in the pool is not inserted again; the pointer goes to the stored copy.
    // Set nodes do not move on rehash, so the pointer stays valid.
    return &*pool.insert(tags).first;
}

} // namespace

const wxString& ListData::emptyText()
{
    static const wxString empty;
    return empty;
}

wxString ListData::name() const { return textFromHeld(nameBytes()); }

wxString ListData::description() const { return textFromHeld(descriptionBytes()); }

size_t ListData::nameLength() const { return heldCharacters(nameBytes()); }

size_t ListData::descriptionLength() const { return heldCharacters(descriptionBytes()); }

wxDateTime ListData::modified() const
{
    // kNoTime stands for an invalid wxDateTime both ways; setModified below is the inverse.
    return m_modifiedMs == kNoTime ? wxDateTime() : wxDateTime(wxLongLong(m_modifiedMs));
}

void ListData::setModified(const wxDateTime& modified)
{
    m_modifiedMs = modified.IsValid() ? modified.GetValue().GetValue() : kNoTime;
}

// Empty tags are kept as null and never enter the pool.
void ListData::setTags(const wxString& tags) { m_tags = tags.empty() ? nullptr : internTags(tags); }

void ListData::setHeldTexts(RowTexts& store, std::string_view name, std::string_view description)
{
    // The old piece is only counted as released (name, description and their two NULs); its bytes
    // are not handed out again until a compact.
    if (m_text)
        store.release(m_nameLength + m_descriptionLength + 2);
    char* text = store.allocate(name.size() + description.size() + 2);
    std::memcpy(text, name.data(), name.size());
    text[name.size()] = '\0';
    std::memcpy(text + name.size() + 1, description.data(), description.size());
    text[name.size() + 1 + description.size()] = '\0';
    m_text = text;
    m_nameLength = static_cast<std::uint32_t>(name.size());
    m_descriptionLength = static_cast<std::uint32_t>(description.size());
}

void ListData::clearTexts(RowTexts& store)
{
    if (m_text)
        store.release(m_nameLength + m_descriptionLength + 2);
    m_text = nullptr;
    m_nameLength = 0;
    m_descriptionLength = 0;
}

void ListData::setTexts(RowTexts& store, const wxString& name, const wxString& description)
{
    // The buffer keeps its capacity between calls on the same thread, so building the bytes costs
    // no allocation each time.
    thread_local std::string bytes;
    bytes.clear();
    appendHeldBytes(name, bytes);
    const size_t nameLength = bytes.size();
    bytes.push_back('\0');
    appendHeldBytes(description, bytes);
    bytes.push_back('\0');
    if (m_text)
        store.release(m_nameLength + m_descriptionLength + 2);
    char* text = store.allocate(bytes.size());
    std::memcpy(text, bytes.data(), bytes.size());
    m_text = text;
    m_nameLength = static_cast<std::uint32_t>(nameLength);
    // For name "ab" and description "xyz", bytes is "ab\0xyz\0", 7 long: 7 - 2 - 2 = 3.
    m_descriptionLength = static_cast<std::uint32_t>(bytes.size() - nameLength - 2);
}

namespace {
// Blocks of 256 KiB: the C library gives such a block memory of its own, returned whole when
// the folder's rows go.
constexpr size_t kBlockBytes = 256 * 1024;
} // namespace

char* RowTexts::allocate(size_t bytes)
{
    // The unused tail of the current block is left behind. A request larger than a block gets a
    // block of its own size: a 300 KiB text gets a 300 KiB block.
    if (bytes > m_left) {
        const size_t size = std::max(kBlockBytes, bytes);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
        m_next = m_blocks.back().get();
        m_left = size;
    }
    char* at = m_next;
    m_next += bytes;
    m_left -= bytes;
    m_used += bytes;
    return at;
}

void RowTexts::clear()
{
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    m_left = 0;
    m_next = nullptr;
    m_used = 0;
    m_unused = 0;
}

void RowTexts::compact(std::vector<ListData>& rows)
{
    RowTexts fresh;
    for (ListData& row : rows) {
        if (!row.m_text)
            continue;
        const size_t bytes = row.m_nameLength + row.m_descriptionLength + 2;
        char* text = fresh.allocate(bytes);
        std::memcpy(text, row.m_text, bytes);
        row.m_text = text;
    }
    // After the swap, fresh holds the old blocks and frees them when it goes out of scope on
    // return.
    m_blocks.swap(fresh.m_blocks);
    m_left = fresh.m_left;
    m_next = fresh.m_next;
    m_used = fresh.m_used;
    m_unused = 0;
}

// Sorting and growing the row vector move rows: that must never copy or throw.
static_assert(std::is_nothrow_move_constructible_v<ListData> && std::is_nothrow_move_assignable_v<ListData>);
