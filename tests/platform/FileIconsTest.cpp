// Small file icons from the GTK icon theme (needs a display: runs under xvfb-run).
#include "platform/FileIcons.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/image.h>

namespace {

// True when the bitmap has at least one visible pixel.
bool hasVisiblePixels(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!image.HasAlpha() || image.GetAlpha(x, y) > 0)
                return true;
    return false;
}

TEST(FileIcons, SixteenPixelIconsForKnownAndUnknownKinds)
{
    for (const char* extension : {"txt", "pdf", "png", "README", "xyz", ""}) {
        SCOPED_TRACE(extension);
        const wxBitmap icon = FileIcons::smallIconForExtension(extension);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(16, icon.GetWidth());
        EXPECT_EQ(16, icon.GetHeight());
        EXPECT_TRUE(hasVisiblePixels(icon));
    }
}

TEST(FileIcons, ScaledIconsHoldThePixelsOfTheirScale)
{
    // At scale 2 the theme's 32-pixel image, marked so that it covers 16 logical pixels.
    const struct {
        double windowScale;
        int pixels;
        double marked;
    } cases[] = {{1.0, 16, 1.0}, {2.0, 32, 2.0}, {1.75, 32, 2.0}, {0.5, 16, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowScale);
        const wxBitmap icon = FileIcons::smallIconForExtension("pdf", c.windowScale);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(c.pixels, icon.GetWidth());
        EXPECT_EQ(c.pixels, icon.GetHeight());
        EXPECT_EQ(c.marked, icon.GetScaleFactor());
        EXPECT_EQ(16.0, icon.GetLogicalWidth());
        EXPECT_TRUE(hasVisiblePixels(icon));
    }
}

TEST(FileIcons, KindsLookDifferentAndAreFetchedOnce)
{
    const wxImage text = FileIcons::smallIconForExtension("txt").ConvertToImage();
    const wxImage image = FileIcons::smallIconForExtension("png").ConvertToImage();
    ASSERT_TRUE(text.IsOk() && image.IsOk());
    EXPECT_NE(0, memcmp(text.GetData(), image.GetData(), 16 * 16 * 3)) << "a text file and a picture share an icon";

    // The same bitmap object comes back: the theme was asked once.
    EXPECT_TRUE(FileIcons::smallIconForExtension("txt").IsSameAs(FileIcons::smallIconForExtension("txt")));
}

} // namespace
