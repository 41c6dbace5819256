/*
 * Checks the embedded resource table as the program uses it: bitmaps and images come back at their
 * expected sizes with the expected corner pixels, names match without regard to case, and unknown
 * names give empty results without logging an error. It also checks that icons are scaled or
 * bundled by size, and that SaveResourcePng writes the table's bytes exactly. Three local helpers
 * support the tests: Bytes flattens an image for comparison, ReadBinary reads a file back, and
 * Embedded looks up a raw table entry.
 */
#include "platform/Resources.h"
#include "platform/ResourceTable.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>

#include <set>
#include <string>

namespace {

// Appends the RGB plane (width*height*3 bytes) and then, if present, the alpha plane. Two images
// therefore give equal strings only when every colour and alpha byte matches. For example, a 32x32
// image with alpha gives 3072 + 1024 = 4096 bytes.
std::string Bytes(const wxImage& image)
{
    std::string bytes(reinterpret_cast<const char*>(image.GetData()), image.GetWidth() * image.GetHeight() * 3);
    if (image.HasAlpha())
        bytes.append(reinterpret_cast<const char*>(image.GetAlpha()), image.GetWidth() * image.GetHeight());
    return bytes;
}

std::string ReadBinary(const wxString& path)
{
    wxFile f(path);
    // A file that cannot be opened gives a length of 0, so an empty string comes back and Read is
    // skipped. An empty file gives the same result.
    std::string data(f.IsOpened() ? static_cast<size_t>(f.Length()) : 0, '\0');
    if (!data.empty())
        f.Read(&data[0], data.size());
    return data;
}

const EmbeddedResource* Embedded(const char* name)
{
    // The table ends at the entry whose name is null. The case-insensitive comparison lets
    // "APPICON_64" find the entry whatever casing the table uses.
    for (const EmbeddedResource* r = kEmbeddedResources; r->name; ++r)
        if (wxString(r->name).IsSameAs(name, false))
            return r;
    return nullptr;
}

} // namespace

TEST(Resources, EveryBitmapTheProgramLoadsIsThereAtItsSize)
{
    struct Case
    {
        const char* name;
        int width, height;
        bool whiteCorners; // drawn on white, which callers treat as background
        bool transparent = false; // drawn on nothing, so the theme's colour shows through
    };
    const Case cases[] = {
        {"whiteleft", 10, 24, true},   {"whitemiddle", 1, 24, false}, {"whiteright", 10, 24, true},
        {"blueleft", 10, 24, true},    {"bluemiddle", 1, 24, false},  {"blueright", 10, 24, true},
        // The pictures of the list header and the search box, each with a twice as large
        // one for scale 2.
        {"uparrow", 16, 16, false, true},     {"uparrow_2x", 32, 32, false, true},
        {"downarrow", 16, 16, false, true},   {"downarrow_2x", 32, 32, false, true},
        {"magnifier", 22, 22, false, true},   {"magnifier_2x", 44, 44, false, true},
        {"clear_reg", 22, 22, false, true},   {"clear_reg_2x", 44, 44, false, true},
        {"clear_hover", 22, 22, false, true}, {"clear_hover_2x", 44, 44, false, true},
        {"clear_down", 22, 22, false, true},  {"clear_down_2x", 44, 44, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxBitmap bitmap = LoadBitmapResource(c.name);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(c.width, bitmap.GetWidth());
        EXPECT_EQ(c.height, bitmap.GetHeight());
        wxImage image = LoadImageResource(c.name);
        EXPECT_EQ(c.transparent, image.HasAlpha()) << "transparent ground";
        if (c.transparent) {
            // For images drawn on nothing, the alpha at the top-left corner must be fully
            // transparent.
            EXPECT_EQ(image.GetAlpha(0, 0), 0) << "nothing drawn in the corner";
        }
        if (c.whiteCorners) {
            // Sets x and y to the last column and row, so the loop visits all four corners; for a
            // 10x24 cap these are (9,23) and so on.
            const int x = c.width - 1, y = c.height - 1;
            for (wxPoint p : {wxPoint(0, 0), wxPoint(x, 0), wxPoint(0, y), wxPoint(x, y)}) {
                const bool white = image.GetRed(p.x, p.y) == 255 && image.GetGreen(p.x, p.y) == 255
                                   && image.GetBlue(p.x, p.y) == 255;
                // A cap's outer corners lie outside the rounded end; its inner ones join the body.
                const wxString name(c.name);
                // For "whiteleft" (width 10), the right-hand corners at x = 9 touch the body and
                // must not be white. For "whiteright", the corners at x = 0 are the joining ones.
                const bool capJoin = (name.EndsWith("left") && p.x == x) || (name.EndsWith("right") && p.x == 0);
                if (!capJoin)
                    EXPECT_TRUE(white) << "corner " << p.x << "," << p.y;
                else
                    EXPECT_FALSE(white) << "corner " << p.x << "," << p.y;
            }
        }
    }
}

TEST(Resources, NamesIgnoreCaseAndUnknownNamesGiveNothing)
{
    EXPECT_TRUE(LoadBitmapResource("UpArrow").IsOk());
    // Names are matched without regard to case, so "a11" finds the same entry as "A11".
    EXPECT_TRUE(LoadBitmapResource("a11").IsOk());
    EXPECT_TRUE(HasResource("appicon"));
    EXPECT_FALSE(HasResource("A34"));
    EXPECT_FALSE(HasResource(""));

    // Captures log output so the last check can prove that none of these failed loads reported an
    // error.
    LogCapture log;
    EXPECT_FALSE(LoadBitmapResource("no_such_bitmap").IsOk());
    EXPECT_FALSE(LoadIconResource("no_such_icon").IsOk());
    EXPECT_FALSE(LoadIconResource("no_such_icon", 16).IsOk());
    EXPECT_TRUE(LoadIconBundle("no_such_icon").IsEmpty());
    EXPECT_FALSE(LoadImageResource("uparrow.png").IsOk()) << "names carry no extension";
    EXPECT_TRUE(log.errors().empty()) << "a missing resource is no error for the user";
}

TEST(Resources, TwentyThreeDistinctFolderIconsAtBothSizes)
{
    std::set<std::string> seen32, seen16;
    // Covers A11 through A33 inclusive, which is 23 names, each with a 32 px and a 16 px image.
    for (int n = 11; n <= 33; ++n) {
        const wxString name = wxString::Format("A%d", n);
        SCOPED_TRACE(name.utf8_string());
        for (int size : {32, 16}) {
            wxIcon icon = LoadIconResource(name, size);
            ASSERT_TRUE(icon.IsOk());
            EXPECT_EQ(size, icon.GetWidth());
            EXPECT_EQ(size, icon.GetHeight());
            // The 16 px picture of each icon is stored under the name with "_16" appended.
            wxImage image = LoadImageResource(size == 32 ? name : name + "_16");
            ASSERT_TRUE(image.IsOk());
            ASSERT_TRUE(image.HasAlpha());
            EXPECT_EQ(0, image.GetAlpha(0, size - 1)) << "transparent around the folder";
            // Samples a point inside the folder: (16,24) at 32 px and (8,12) at 16 px.
            EXPECT_EQ(255, image.GetAlpha(size / 2, size * 3 / 4)) << "opaque folder body";
            (size == 32 ? seen32 : seen16).insert(Bytes(image));
        }
    }
    // The sets keep only distinct pixel data, so 23 entries means no two folder icons are
    // identical at that size.
    EXPECT_EQ(23u, seen32.size());
    EXPECT_EQ(23u, seen16.size());
}

TEST(Resources, IconSizesAndBundles)
{
    // No 48 px image is drawn: the nearest one is scaled, so callers get what they ask for.
    wxIcon scaled = LoadIconResource("APPICON", 48);
    ASSERT_TRUE(scaled.IsOk());
    EXPECT_EQ(48, scaled.GetWidth());

    wxIconBundle app = LoadIconBundle("APPICON");
    std::set<int> sizes;
    // Widths go into a set, so duplicate sizes in the bundle count once.
    for (size_t i = 0; i < app.GetIconCount(); ++i)
        sizes.insert(app.GetIconByIndex(i).GetWidth());
    EXPECT_TRUE(sizes.count(16) && sizes.count(32) && sizes.count(64)) << "got " << sizes.size() << " sizes";

    // "A1" must not pick up "A11" and its sizes.
    EXPECT_TRUE(LoadIconBundle("A1").IsEmpty());
    // The lookup for "a20" ignores case and yields exactly two icons.
    EXPECT_EQ(2u, LoadIconBundle("a20").GetIconCount());
}

TEST(Resources, SaveResourcePngWritesTheEmbeddedBytesAndReplacesSafely)
{
    TempDir dir;
    const wxString path = dir.file("icon.png");
    const EmbeddedResource* appIcon = Embedded("APPICON_64");
    ASSERT_NE(nullptr, appIcon);

    // Puts unrelated content at the target first, so the following checks prove it gets replaced
    // rather than appended to.
    ASSERT_TRUE(WriteTextFile(path, "an older icon"));
    // The lowercase name still finds the entry that Embedded located as "APPICON_64".
    ASSERT_TRUE(SaveResourcePng("appicon_64", path));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(appIcon->data), appIcon->size), ReadBinary(path));
    wxImage image(path, wxBITMAP_TYPE_PNG);
    EXPECT_EQ(64, image.GetWidth());

    // Failures leave what was there alone and report false.
    EXPECT_FALSE(SaveResourcePng("no_such_icon", path));
    // Fails because the target directory does not exist.
    EXPECT_FALSE(SaveResourcePng("A11", dir.file("missing/dir/icon.png")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(appIcon->data), appIcon->size), ReadBinary(path));
    wxArrayString left;
    wxDir::GetAllFiles(dir.path(), &left);
    // Only icon.png may remain in the directory after both successful and failed saves.
    EXPECT_EQ(1u, left.size()) << "no temporary file left behind";
}
