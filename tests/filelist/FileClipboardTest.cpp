// The clipboard and drag forms of file lists: addresses of any name survive the trip out
// and back, and foreign or malformed addresses never pass for local paths.
#include "filelist/FileClipboard.h"

#include <gtest/gtest.h>

namespace {

// Converts to UTF-8 so gtest can compare the result with narrow literals and print a readable
// value on failure.
std::string s(const wxString& w) { return w.utf8_string(); }

TEST(FileClipboard, AnyNameTravelsAsAFileUriAndBack)
{
    // Each case pairs a path with the exact file address it must turn into, and the loop checks
    // that LocalPathOf turns that address back into the same path, so both directions run on one
    // table.
    struct Case
    {
        const char* label;
        wxString path;
        const char* uri;
    } cases[] = {
        {"blanks", "/tmp/a b/c d.txt", "file:///tmp/a%20b/c%20d.txt"},
        {"percent and hash", "/tmp/100% #1?.txt", "file:///tmp/100%25%20%231%3F.txt"},
        {"non-ASCII", wxString::FromUTF8("/tmp/caf\xC3\xA9 \xE6\x97\xA5.txt"), "file:///tmp/caf%C3%A9%20%E6%97%A5.txt"},
        {"line break", "/tmp/two\nlines.txt", "file:///tmp/two%0Alines.txt"},
        {"CR and comma", "/tmp/a\r,b.txt", "file:///tmp/a%0D%2Cb.txt"},
        // A byte that is not UTF-8 is kept by the file-name conversion as U+100080.
        {"raw byte", wxString("/tmp/x") + wxUniChar(0x100080) + ".txt", "file:///tmp/x%80.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The expected addresses keep slashes, letters, digits and dots. Every other byte of the
        // name is written as a percent sign and two hex digits, for example a blank as %20 and the
        // percent sign itself as %25.
        EXPECT_EQ(s(FileClipboard::FileUriOf(c.path)), c.uri);
        const std::optional<wxString> back = FileClipboard::LocalPathOf(c.uri);
        // ASSERT leaves the test before *back could dereference an empty optional.
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(*back == c.path);
    }
}

TEST(FileClipboard, BothPayloadsCarryEveryPathAndTheOperation)
{
    const std::vector<wxString> paths = {"/home/u/a b.txt", "/home/u/line\nbreak.txt",
                                         wxString::FromUTF8("/home/u/\xC3\xA9t\xC3\xA9.pdf")};
    // The list form ends every address with CRLF, the last one included, and keeps the input
    // order.
    const std::string list = FileClipboard::UriListPayload(paths);
    EXPECT_EQ(list, "file:///home/u/a%20b.txt\r\nfile:///home/u/line%0Abreak.txt\r\nfile:///home/u/%C3%A9t%C3%A9.pdf\r\n");

    const std::vector<wxString> parsed = FileClipboard::ParseUriList(list);
    ASSERT_EQ(parsed.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE(*FileClipboard::LocalPathOf(parsed[i]) == paths[i]) << i;

    // For both operations, the first line must be the operation word, and the addresses must parse
    // to the same list as the uri-list form.
    for (ClipboardOperation op : {ClipboardOperation::Copy, ClipboardOperation::Cut}) {
        const std::string gnome = FileClipboard::GnomeCopiedFilesPayload(op, paths);
        EXPECT_EQ(gnome.substr(0, gnome.find('\n')), op == ClipboardOperation::Cut ? "cut" : "copy");
        const std::optional<ClipboardFiles> files = FileClipboard::ParseGnomeCopiedFiles(gnome);
        ASSERT_TRUE(files.has_value());
        EXPECT_EQ(files->operation, op);
        EXPECT_EQ(files->uris, parsed);
    }
    // A relative path yields no line, so a list made only of such paths is the empty string.
    EXPECT_EQ(FileClipboard::UriListPayload({"relative.txt"}), "") << "only absolute paths become addresses";
}

TEST(FileClipboard, ForeignAndMalformedAddressesAreNotLocalPaths)
{
    struct Case
    {
        const char* uri;
        const char* path; // nullptr: not a local path
    } cases[] = {
        {"file:///tmp/x.txt", "/tmp/x.txt"},
        {"FILE:///tmp/x.txt", "/tmp/x.txt"},
        {"file://localhost/tmp/x.txt", "/tmp/x.txt"},
        {"file:/tmp/x.txt", "/tmp/x.txt"},
        {"file://server.example/tmp/x.txt", nullptr},
        {"trash:///x.txt", nullptr},
        {"sftp://host/home/u/x.txt", nullptr},
        {"file:///tmp/bad%zz.txt", nullptr},
        {"file:///tmp/cut%2", nullptr},
        {"file:///tmp/nul%00.txt", nullptr},
        {"file:///tmp/x.txt?query", nullptr},
        {"file://", nullptr},
        {"/tmp/x.txt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const std::optional<wxString> path = FileClipboard::LocalPathOf(c.uri);
        if (c.path) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(s(*path), c.path);
        } else {
            // gtest evaluates the streamed message only when the expectation fails, that is when
            // path has a value, so *path is never read from an empty optional.
            EXPECT_FALSE(path.has_value()) << s(*path);
        }
    }
}

TEST(FileClipboard, ListsFromOtherProgramsAreReadLeniently)
{
    // Comments, blank lines, LF-only and CRLF lines, blanks around, a closing NUL.
    const std::string payload =
        "# dragged from a file manager\r\n\r\nfile:///a.txt\nsmb://nas/share/b.doc\r\n  trash:///c.txt  \r\n"
        "not an address\r\nfile:///d.txt";
    EXPECT_EQ(FileClipboard::ParseUriList(payload + std::string(1, '\0')),
              (std::vector<wxString>{"file:///a.txt", "smb://nas/share/b.doc", "trash:///c.txt", "file:///d.txt"}));
    EXPECT_TRUE(FileClipboard::ParseUriList("just some text").empty());

    EXPECT_FALSE(FileClipboard::ParseGnomeCopiedFiles("file:///a.txt").has_value())
        << "text without the operation word is not a file list";
    EXPECT_FALSE(FileClipboard::ParseGnomeCopiedFiles("").has_value());
    // The operation word may end with CRLF as well as LF, and the trailing line ending adds no
    // empty address.
    const std::optional<ClipboardFiles> cut = FileClipboard::ParseGnomeCopiedFiles("cut\r\nfile:///a.txt\r\n");
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->operation, ClipboardOperation::Cut);
    EXPECT_EQ(cut->uris, std::vector<wxString>{"file:///a.txt"});
}

} // namespace
