#include "platform/TextDecoding.h"

#include <glib.h>

#include <cstring>

namespace {

struct Bom
{
    const char* bytes;
    size_t length;
    const char* encoding;
};

// Longest first: the UTF-32LE mark begins with the UTF-16LE one.
const Bom kBoms[] = {
    {"\xFF\xFE\x00\x00", 4, "UTF-32LE"},
    {"\x00\x00\xFE\xFF", 4, "UTF-32BE"},
    {"\xEF\xBB\xBF", 3, "UTF-8"},
    {"\xFF\xFE", 2, "UTF-16LE"},
    {"\xFE\xFF", 2, "UTF-16BE"},
};

// The bytes in `from`, as UTF-8; false when they are not valid in it. A cut file may end in
// the middle of a character: up to `slack` trailing bytes may be left out for that.
bool convert(const std::string& bytes, const char* from, std::string& out, size_t slack)
{
    g_autoptr(GError) error = nullptr;
    gsize read = 0, written = 0;
    g_autofree gchar* text = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", from, &read, &written, &error);
    const bool partialEnd = error && error->code == G_CONVERT_ERROR_PARTIAL_INPUT && bytes.size() - read <= slack;
    if (!text && partialEnd) {
        // g_convert gives nothing back on a partial end: convert what precedes it.
        return read > 0 && convert(bytes.substr(0, read), from, out, 0);
    }
    if (!text)
        return false;
    out.assign(text, written);
    return true;
}

// Whether the bytes are UTF-8; GLib's check stops at a NUL, which UTF-8 allows. `end` is
// where the valid part ends.
bool validUtf8(const std::string& bytes, size_t& end)
{
    end = 0;
    while (end < bytes.size()) {
        const char* from = bytes.data() + end;
        const size_t nul = bytes.find('\0', end);
        const size_t length = (nul == std::string::npos ? bytes.size() : nul) - end;
        const char* stop = nullptr;
        const bool valid = g_utf8_validate(from, static_cast<gssize>(length), &stop);
        end += static_cast<size_t>(stop - from);
        if (!valid)
            return false;
        if (nul != std::string::npos)
            ++end;
    }
    return true;
}

// UTF-16 without a mark: text of Latin letters has a zero byte in every other place.
const char* guessUtf16(const std::string& bytes)
{
    if (bytes.size() < 4)
        return nullptr;
    size_t evenZeros = 0, oddZeros = 0;
    const size_t n = bytes.size() & ~size_t(1);
    for (size_t i = 0; i < n; i += 2) {
        evenZeros += bytes[i] == '\0';
        oddZeros += bytes[i + 1] == '\0';
    }
    const size_t pairs = n / 2;
    if (oddZeros * 10 >= pairs * 7 && evenZeros * 10 < pairs)
        return "UTF-16LE";
    if (evenZeros * 10 >= pairs * 7 && oddZeros * 10 < pairs)
        return "UTF-16BE";
    return nullptr;
}

// Control characters read as nothing, or stop a page short (NUL): they are shown as U+FFFD.
wxString readable(const std::string& utf8)
{
    wxString text = wxString::FromUTF8(utf8.data(), utf8.size());
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const auto v = c.GetValue();
        if ((v < 0x20 && v != '\t' && v != '\n' && v != '\r') || v == 0x7F)
            out += wxUniChar(0xFFFD);
        else
            out += c;
    }
    return out;
}

} // namespace

DecodedText DecodeText(const std::string& bytes, bool cut)
{
    DecodedText result;
    std::string utf8;
    for (const Bom& bom : kBoms) {
        if (bytes.size() >= bom.length && std::memcmp(bytes.data(), bom.bytes, bom.length) == 0 &&
            convert(bytes.substr(bom.length), bom.encoding, utf8, cut ? 3 : 0)) {
            result.text = readable(utf8);
            result.encoding = bom.encoding;
            return result;
        }
    }

    size_t end = 0;
    if (validUtf8(bytes, end) ||
        (cut && bytes.size() - end < 4 &&
         g_utf8_get_char_validated(bytes.data() + end, static_cast<gssize>(bytes.size() - end)) == static_cast<gunichar>(-2))) {
        if (std::memchr(bytes.data(), '\0', bytes.size()) == nullptr || !guessUtf16(bytes)) {
            result.text = readable(bytes.substr(0, end));
            result.encoding = "UTF-8";
            result.plainUtf8 = true;
            return result;
        }
    }

    std::vector<const char*> tries;
    if (const char* utf16 = guessUtf16(bytes))
        tries.push_back(utf16);
    const char* locale = nullptr;
    if (!g_get_charset(&locale) && locale)  // a locale that is not UTF-8 itself
        tries.push_back(locale);
    tries.push_back("WINDOWS-1252");
    for (const char* encoding : tries) {
        if (convert(bytes, encoding, utf8, cut ? 3 : 0)) {
            result.text = readable(utf8);
            result.encoding = encoding;
            return result;
        }
    }
    // Every byte is a character in ISO-8859-1; done by hand, so nothing can fail.
    wxString text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes)
        text += wxUniChar(static_cast<unsigned>(c));
    utf8 = text.utf8_string();
    result.text = readable(utf8);
    result.encoding = "ISO-8859-1";
    return result;
}
