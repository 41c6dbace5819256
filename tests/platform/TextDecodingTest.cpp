// Text files in the encodings people have: each decodes to readable text, never to nothing.
#include "platform/TextDecoding.h"

#include <gtest/gtest.h>

namespace {

// Builds the string from an explicit length, so NUL bytes inside the data stay in it; a string
// literal converted on its own would end at its first NUL.
std::string bytes(const char* data, size_t length)
{
    return std::string(data, length);
}

TEST(TextDecodingTest, EachEncodingReadsAsTheTextItHolds)
{
    // what labels the case in the trace, cut tells DecodeText that the bytes may end part-way
    // through a character (in the table a partial last character is then left out), textUtf8 is
    // the expected text and plainUtf8 the expected decoded.plainUtf8.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool cut;
        const char* textUtf8;
        bool plainUtf8;
    };
    const Case cases[] = {
        {"UTF-8", "caf\xc3\xa9 \xe2\x82\xac", false, "caf\xc3\xa9 \xe2\x82\xac", true},
        {"UTF-8 cut inside its last character", "caf\xc3\xa9 \xe2\x82", true, "caf\xc3\xa9 ", true},
        {"UTF-8 with a byte order mark", "\xef\xbb\xbfhi", false, "hi", false},
        {"Latin-1", "caf\xe9 na\xefve", false, "caf\xc3\xa9 na\xc3\xafve", false},
        {"Windows-1252 quotes and euro", "\x93quoted\x94 \x80 5", false, "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac 5", false},
        {"a byte Windows-1252 leaves undefined", "a\x81z", false, "a\xc2\x81z", false},
        {"UTF-16LE with a byte order mark", bytes("\xff\xfeh\0\xe9\0", 6), false, "h\xc3\xa9", false},
        {"UTF-16BE with a byte order mark", bytes("\xfe\xff\0h\0\xe9", 6), false, "h\xc3\xa9", false},
        {"UTF-16LE without a mark", bytes("h\0e\0l\0l\0o\0", 10), false, "hello", false},
        {"UTF-16LE cut inside a character", bytes("\xff\xfeh\0i\0!", 7), true, "hi", false},
        {"UTF-32LE with a byte order mark", bytes("\xff\xfe\0\0h\0\0\0", 8), false, "h", false},
        {"a NUL and a bell in text", bytes("a\0b\x07" "c\td\r\n", 9), false, "a\xef\xbf\xbd" "b\xef\xbf\xbd" "c\td\r\n", true},
        {"a NUL in UTF-8 beside other letters", bytes("\xc3\xa9\0", 3), false, "\xc3\xa9\xef\xbf\xbd", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedText decoded = DecodeText(c.bytes, c.cut);
        // The detected encoding is printed only when the text differs, so a failure names what the
        // decoder took the bytes for.
        EXPECT_EQ(c.textUtf8, decoded.text.utf8_string()) << decoded.encoding.utf8_string();
        EXPECT_EQ(c.plainUtf8, decoded.plainUtf8);
    }
}

} // namespace
