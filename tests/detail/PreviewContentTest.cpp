#include "detail/PreviewContent.h"
#include "platform/WebViewSetup.h"

#include <gtest/gtest.h>

namespace {

const wxString kFolder = "/home/user/Documents/kestrelmoor/Test/";

TEST(PreviewContent, NoPreviewPageIsTheExact177CharacterText)
{
    const wxString page(kNoPreviewHtml);
    EXPECT_EQ(177u, page.length());
    EXPECT_EQ(wxString("<div style=\" #position: absolute; #top: 50%;display: table-cell; vertical-align: "
                       "middle;\"><table width=\"100%\"><tr><td align=\"center\">no preview available</td>"
                       "</tr></table></div>"),
              page);
}

TEST(PreviewContent, ExclusionsCompareTheExtensionExactly)
{
    struct Case
    {
        const char* name;
        std::set<wxString> exclusions;
        bool excluded;
    };
    const Case cases[] = {
        {"setup.exe", {"exe"}, true},
        {"SETUP.EXE", {"exe"}, false}, // letter case counts
        {"SETUP.EXE", {"exe", "EXE"}, true},
        {"archive.tar.gz", {"tar"}, false}, // only the text after the last dot
        {"archive.tar.gz", {"gz"}, true},
        {"README", {"README"}, true}, // no dot: the whole name
        {"README", {"exe"}, false},
        {"notes.", {""}, true}, // a trailing dot leaves an empty extension
        {"photo.png", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewContent content = PreviewContent::forFile(kFolder, c.name, c.exclusions);
        if (c.excluded) {
            EXPECT_EQ(PreviewContent::Page, content.kind);
            EXPECT_EQ(wxString(kNoPreviewHtml), content.text);
        } else {
            EXPECT_EQ(PreviewContent::Url, content.kind);
            EXPECT_TRUE(content.text.StartsWith("file:///home/user/Documents/kestrelmoor/Test/"));
        }
    }
}

TEST(PreviewContent, FileAddressesEscapeWhatURLsGiveMeaningTo)
{
    struct Case
    {
        const char* name;
        const char* url;
    };
    const Case cases[] = {
        {"plain.txt", "file:///home/user/Documents/kestrelmoor/Test/plain.txt"},
        {"a#b.txt", "file:///home/user/Documents/kestrelmoor/Test/a%23b.txt"},
        {"100%.txt", "file:///home/user/Documents/kestrelmoor/Test/100%25.txt"},
        {"what?.txt", "file:///home/user/Documents/kestrelmoor/Test/what%3F.txt"},
        {"my file.txt", "file:///home/user/Documents/kestrelmoor/Test/my%20file.txt"},
        {"caf\xc3\xa9.txt", "file:///home/user/Documents/kestrelmoor/Test/caf%C3%A9.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewContent content = PreviewContent::forFile(kFolder, wxString::FromUTF8(c.name), {"exe"});
        EXPECT_EQ(PreviewContent::Url, content.kind);
        EXPECT_EQ(wxString(c.url), content.text);
        EXPECT_EQ(wxString(c.url), content.address());
    }
}

TEST(PreviewContent, BlankAndRelativePathsShowNothing)
{
    EXPECT_EQ(PreviewContent::Blank, PreviewContent::blank().kind);
    EXPECT_EQ(wxString("about:blank"), PreviewContent::blank().address());
    EXPECT_EQ(wxString(), FileUrlFromPath("relative/file.txt"));
    EXPECT_EQ(PreviewContent::Blank, PreviewContent::forFile("relative/", "file.txt", {}).kind);
}

} // namespace
