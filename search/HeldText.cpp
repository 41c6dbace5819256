/*
 * Converts between wxString and the bytes the list's rows hold: each code unit becomes one to four
 * UTF-8 bytes, and decoding reverses that without checking the bytes. The public functions wrap
 * the helpers in the anonymous namespace, and compareHeldText orders held texts byte by byte,
 * lowering only ASCII letters.
 */
#include "search/HeldText.h"

#include <algorithm>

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
            // Only a code unit above 0xFFFF reaches this branch; a surrogate half below it takes
            // the three-byte branch above, e.g. 0xD800 gives ED A0 80.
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
        // The bound on i + k stops at the end of the bytes when a sequence is cut short; i still
        // advances by n, which ends the outer loop.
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
    // Bytes below 0x80 are their own Latin-1 codes, so pure ASCII skips the decoding loop.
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

} // namespace

void appendHeldBytes(const wxString& text, std::string& out) { encode(text, out); }

size_t heldCharacters(std::string_view heldBytes) { return characters(heldBytes); }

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
    // On an equal prefix the shorter text sorts first, e.g. "ab" before "abc"; "AB" and "ab" give
    // 0.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}
