#include "filelist/ListData.h"

#include "platform/TextFold.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <unordered_set>

namespace {

// UTF-8 of each code unit of the text, a lone surrogate included (it is kept, not replaced),
// so that decode(encode(t)) == t for every wxString, and byte order is code point order.
void encode(const wxString& text, std::string& out)
{
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const std::uint32_t c = static_cast<std::uint32_t>((*it).GetValue());
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

void decodeInto(std::string_view bytes, std::wstring& text)
{
    text.clear();
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        std::uint32_t c;
        size_t n;
        if (b < 0x80) {
            c = b;
            n = 1;
        } else if (b < 0xE0) {
            c = b & 0x1F;
            n = 2;
        } else if (b < 0xF0) {
            c = b & 0x0F;
            n = 3;
        } else {
            c = b & 0x07;
            n = 4;
        }
        for (size_t k = 1; k < n && i + k < bytes.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        text.push_back(static_cast<wchar_t>(c));
        i += n;
    }
}

wxString decode(std::string_view bytes)
{
    bool ascii = true;
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    std::wstring text;
    decodeInto(bytes, text);
    return wxString(text);
}

size_t characters(std::string_view bytes)
{
    size_t n = 0;
    for (char b : bytes)
        if ((static_cast<unsigned char>(b) & 0xC0) != 0x80)
            ++n;
    return n;
}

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
    return &*pool.insert(tags).first;
}

} // namespace

const wxString& ListData::emptyText()
{
    static const wxString empty;
    return empty;
}

wxString ListData::name() const { return decode(nameBytes()); }

wxString ListData::description() const { return decode(descriptionBytes()); }

size_t ListData::nameLength() const { return characters(nameBytes()); }

size_t ListData::descriptionLength() const { return characters(descriptionBytes()); }

wxDateTime ListData::modified() const
{
    return m_modifiedMs == kNoTime ? wxDateTime() : wxDateTime(wxLongLong(m_modifiedMs));
}

void ListData::setModified(const wxDateTime& modified)
{
    m_modifiedMs = modified.IsValid() ? modified.GetValue().GetValue() : kNoTime;
}

void ListData::setTags(const wxString& tags) { m_tags = tags.empty() ? nullptr : internTags(tags); }

void ListData::setHeldTexts(RowTexts& store, std::string_view name, std::string_view description)
{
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
    thread_local std::string bytes;
    bytes.clear();
    encode(name, bytes);
    const size_t nameLength = bytes.size();
    bytes.push_back('\0');
    encode(description, bytes);
    bytes.push_back('\0');
    if (m_text)
        store.release(m_nameLength + m_descriptionLength + 2);
    char* text = store.allocate(bytes.size());
    std::memcpy(text, bytes.data(), bytes.size());
    m_text = text;
    m_nameLength = static_cast<std::uint32_t>(nameLength);
    m_descriptionLength = static_cast<std::uint32_t>(bytes.size() - nameLength - 2);
}

namespace {
// Blocks of 256 KiB: the C library gives such a block memory of its own, returned whole when
// the folder's rows go.
constexpr size_t kBlockBytes = 256 * 1024;
} // namespace

char* RowTexts::allocate(size_t bytes)
{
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
    m_blocks.swap(fresh.m_blocks);
    m_left = fresh.m_left;
    m_next = fresh.m_next;
    m_used = fresh.m_used;
    m_unused = 0;
}

std::string foldedKey(const wxString& text)
{
    if (text.empty())
        return std::string();
    bool ascii = true;
    for (wxUniChar c : text)
        if (!c.IsAscii()) {
            ascii = false;
            break;
        }
    if (ascii) {
        std::string key;
        key.reserve(text.length());
        for (wxUniChar c : text) {
            char ch = static_cast<char>(c.GetValue());
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<char>(ch - 'A' + 'a');
            key.push_back(ch);
        }
        return key;
    }
    return foldCase(text);
}

void appendFoldedKey(std::string& out, std::string_view heldBytes)
{
    for (char b : heldBytes)
        if (static_cast<unsigned char>(b) >= 0x80) {
            out.append(foldCase(decode(heldBytes)));
            return;
        }
    for (char ch : heldBytes)
        out.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch);
}

std::string heldBytes(const wxString& text)
{
    std::string bytes;
    encode(text, bytes);
    return bytes;
}

void wideFromHeld(std::string_view heldBytes, std::wstring& out) { decodeInto(heldBytes, out); }

wxString textFromHeld(std::string_view heldBytes) { return decode(heldBytes); }

int compareHeldText(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + ('a' - 'A'));
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + ('a' - 'A'));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Sorting and growing the row vector move rows: that must never copy or throw.
static_assert(std::is_nothrow_move_constructible_v<ListData> && std::is_nothrow_move_assignable_v<ListData>);
