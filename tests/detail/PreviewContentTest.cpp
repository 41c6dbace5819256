/*
 * Checks, without any window, how PreviewContent decides what the preview shows: a file address to
 * load, a page of HTML it builds itself, or a blank view. Each test passes a folder, a file name
 * or file details to a static builder and compares the kind it returns with the exact text, or
 * with fragments of it. Most cases are about escaping: names, types, dates and style values must
 * reach the page only as text, never as markup. Theme colours come from a separate call that
 * returns a new string and leaves the stored page unchanged.
 */
#include "detail/PreviewContent.h"
#include "platform/WebViewSetup.h"

#include <gtest/gtest.h>

namespace {

const wxString kFolder = "/home/user/Documents/kestrelmoor/Test/";

TEST(PreviewContent, NoPreviewPageIsTheExact177CharacterText)
{
    const wxString page(kNoPreviewHtml);
    // The page is pinned by its length and by its full text, so changing even one character of
    // kNoPreviewHtml fails here.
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
        {"README", {"README"}, false}, // no dot: no extension to exclude
        {"README", {"exe"}, false},
        {"notes.", {""}, true}, // a trailing dot leaves an empty extension
        {"photo.png", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An excluded file gives a Page holding kNoPreviewHtml, and any other file gives a Url
        // built from the folder and the name.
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
    // Worked escapes: "#" becomes %23, "%" becomes %25, "?" becomes %3F and a space becomes %20,
    // while "é" is written as its two UTF-8 bytes, C3 and A9. Letters, digits, dots and slashes
    // stay as they are.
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
        // FromUTF8 makes the two bytes of "é" one character, so the builder has to turn it back
        // into UTF-8 before escaping it. The "exe" exclusion matches none of these names.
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
    // A relative path gets no file address at all, and forFile turns that empty address into a
    // Blank preview rather than a Url.
    EXPECT_EQ(wxString(), FileUrlFromPath("relative/file.txt"));
    EXPECT_EQ(PreviewContent::Blank, PreviewContent::forFile("relative/", "file.txt", {}).kind);
}

TEST(PreviewContent, ThePlaceholderEscapesEveryTextAndKeepsStylesToColoursAndNames)
{
    PreviewPlaceholder about;
    about.name = "<script>alert('x')</script> & \"q\".bin";
    about.typeText = "<b>type</b>";
    about.sizeText = "1 & 2";
    about.dateText = "'date'";
    about.iconPngBase64 = "iVBORw0KGgo=\"><script>";
    about.background = "#242424;}</style><script>";
    about.foreground = "#ffffff";
    about.fontFamily = "Cantarell\";}body{x";
    about.fontPoints = 11;
    const PreviewContent page = PreviewContent::placeholder(about);
    EXPECT_EQ(PreviewContent::Page, page.kind);

    const wxString& html = page.text;
    // The only elements are the page's own: nothing a name brings in opens one.
    EXPECT_FALSE(html.Contains("<script")) << html.utf8_string();
    EXPECT_FALSE(html.Contains("<b>"));
    // < and > become &lt; and &gt;, the apostrophe becomes &#39;, the ampersand &amp; and the
    // double quote &quot;. The escaped name must appear both in the title and in the div that
    // names the file.
    const wxString name = "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;.bin";
    EXPECT_TRUE(html.Contains("<title>" + name + "</title>")) << html.utf8_string();
    EXPECT_TRUE(html.Contains(">" + name + "</div>"));
    EXPECT_TRUE(html.Contains("&lt;b&gt;type&lt;/b&gt;"));
    EXPECT_TRUE(html.Contains("1 &amp; 2"));
    EXPECT_TRUE(html.Contains("&#39;date&#39;"));
    // Style values are stripped, not escaped: from "#242424;}</style><script>" the characters ; }
    // < / > are dropped and "#242424stylescript" is left, so the rule cannot be closed early. The
    // font name and the icon data lose their quotes and braces in the same way, while "#" and "="
    // stay.
    EXPECT_TRUE(html.Contains("background:#242424stylescript;")) << "the style sheet is not left";
    EXPECT_TRUE(html.Contains("color:#ffffff"));
    EXPECT_TRUE(html.Contains("font-family:\"Cantarellbodyx\""));
    EXPECT_TRUE(html.Contains("src=\"data:image/png;base64,iVBORw0KGgo=script\""));

    // Without an icon or colours the page still names the file.
    const PreviewContent bare = PreviewContent::placeholder(PreviewPlaceholder{});
    EXPECT_FALSE(bare.text.Contains("<img"));
    EXPECT_FALSE(bare.text.Contains("background:"));

    // A name that would draw as another ("txt.exe" as "exe.txt") is named as it is.
    PreviewPlaceholder bidi;
    bidi.name = "invoice" + wxString(wxUniChar(0x202E)) + "txt.exe";
    // The override shows up as the escaped text "<U+202E>", and the whole name sits between U+2068
    // and U+2069, the first-strong isolate and its closing mark, so it cannot reverse the text
    // around it.
    const wxString shownBidi = wxString(wxUniChar(0x2068)) + "invoice&lt;U+202E&gt;txt.exe" + wxUniChar(0x2069);
    EXPECT_TRUE(PreviewContent::placeholder(bidi).text.Contains(">" + shownBidi + "</div>"));
}

TEST(PreviewContent, PagesTakeTheThemeColoursWithoutChangingTheirText)
{
    const PreviewContent page = PreviewContent::forFile(kFolder, "setup.exe", {"exe"});
    const wxString shown = page.pageInColours("#242424", "#ffffff");
    EXPECT_TRUE(shown.StartsWith("<style>html{background:#242424;color:#ffffff}</style>")) << shown.utf8_string();
    EXPECT_TRUE(shown.EndsWith(kNoPreviewHtml));
    EXPECT_EQ(wxString(kNoPreviewHtml), page.text) << "the page itself is kept as it is";
    // Without a background the page comes back untouched, with no style element at all.
    EXPECT_EQ(wxString(kNoPreviewHtml), page.pageInColours("", "#ffffff"));
    EXPECT_FALSE(page.pageInColours("red}</style><script>", "#fff").Contains("<script>"));
}

TEST(PreviewContent, EscapeHtmlLeavesOtherTextAlone)
{
    EXPECT_EQ(wxString::FromUTF8("caf\xc3\xa9 #1 100% a/b"), EscapeHtml(wxString::FromUTF8("caf\xc3\xa9 #1 100% a/b")));
    // Text that is already escaped is escaped again, so "&amp;" gains a second "amp;".
    EXPECT_EQ(wxString("&amp;amp;"), EscapeHtml("&amp;"));
}

// The pages of ours for a PDF, a picture and a text file: captions, counts and messages, with
// every name and text escaped.
TEST(PreviewContent, PdfPicturesAndTextGetPagesOfOurs)
{
    const wxString path = kFolder + "<i>report&.pdf";
    PdfPages twelve;
    twelve.status = PdfPages::Drawn;
    twelve.pageCount = 12;
    // Five drawn images stand for the first five of twelve pages, each the same four bytes. In
    // base64 three bytes make four characters and the fourth byte makes two more plus "==", which
    // gives "iVBORw==".
    twelve.pngs.assign(5, std::string("\x89PNG", 4));
    const wxString pages = PreviewContent::pdfPages(path, twelve).text;
    wxString images = pages;
    EXPECT_EQ(5u, images.Replace("src=\"data:image/png;base64,iVBORw==\"", ""));
    EXPECT_TRUE(pages.Contains(">Page 1 of 12<"));
    EXPECT_TRUE(pages.Contains(">Page 5 of 12<"));
    EXPECT_FALSE(pages.Contains("Page 6 of 12"));
    // This note appears only when fewer pages are drawn than the document has.
    EXPECT_TRUE(pages.Contains("The first 5 pages of 12 are shown."));
    EXPECT_TRUE(pages.Contains("<title>&lt;i&gt;report&amp;.pdf</title>"));

    PdfPages two = twelve;
    two.pageCount = 2;
    two.pngs.resize(2);
    EXPECT_FALSE(PreviewContent::pdfPages(path, two).text.Contains("are shown"));

    struct Case
    {
        PdfPages::Status status;
        const char* says;
    };
    for (const Case& c : {Case{PdfPages::Encrypted, "is protected by a password"},
                          Case{PdfPages::Unreadable, "or it is damaged"},
                          Case{PdfPages::Unavailable, "cannot be shown"}, Case{PdfPages::Drawn, "has no pages"}}) {
        PdfPages none;
        none.status = c.status;
        const PreviewContent page = PreviewContent::pdfPages(path, none);
        EXPECT_EQ(PreviewContent::Page, page.kind);
        EXPECT_TRUE(page.text.Contains(c.says)) << page.text.utf8_string();
        EXPECT_TRUE(page.text.Contains("&quot;&lt;i&gt;report&amp;.pdf&quot;")) << "the name, as text";
        // Only pdfWaiting marks a page as still waiting for pages; finished pages, failed ones
        // included, are not marked.
        EXPECT_FALSE(page.awaitingPages);
    }
    EXPECT_TRUE(PreviewContent::pdfWaiting(path).awaitingPages);

    // The second argument is kept unescaped as the page's base address, but inside the src
    // attribute it is escaped like any other text.
    const PreviewContent picture = PreviewContent::image(kFolder + "a.png", "file:///a%22.png\"><script>");
    EXPECT_EQ("file:///a%22.png\"><script>", picture.base) << "the page may load files of the folder";
    EXPECT_TRUE(picture.text.Contains("src=\"file:///a%22.png&quot;&gt;&lt;script&gt;\""));
    EXPECT_TRUE(PreviewContent::isBrowserImage("image/jpeg"));
    EXPECT_FALSE(PreviewContent::isBrowserImage("image/x-xcf")) << "a type the browser cannot draw";
    EXPECT_FALSE(PreviewContent::isBrowserImage("image/svg+xml")) << "a drawing is shown as the document it is";

    // The third argument says whether the text was cut short; true adds the "Only the beginning"
    // note after the escaped text in the pre element.
    const PreviewContent text = PreviewContent::textPage(kFolder + "n.txt", "</pre><script>x</script> & more", true);
    EXPECT_TRUE(text.text.Contains("<pre>&lt;/pre&gt;&lt;script&gt;x&lt;/script&gt; &amp; more</pre>"));
    EXPECT_TRUE(text.text.Contains("Only the beginning"));
    EXPECT_FALSE(PreviewContent::textPage(kFolder + "n.txt", "all", false).text.Contains("Only the beginning"));
}

} // namespace
