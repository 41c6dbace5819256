// PDF pages drawn for the preview, from PDFs the test draws itself with cairo.
#include "platform/PdfPages.h"
#include "tests/support/TestSupport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// A PDF with one page of sizeInPoints per entry, each filled black over its top half.
void writePdf(const wxString& path, const std::vector<std::pair<double, double>>& pages)
{
    // The surface starts at the first page's size, so pages must hold at least one entry.
    cairo_surface_t* surface = cairo_pdf_surface_create(path.fn_str(), pages[0].first, pages[0].second);
    cairo_t* cr = cairo_create(surface);
    for (const auto& [w, h] : pages) {
        // Applies to the page about to be drawn, so each page takes its own size.
        cairo_pdf_surface_set_size(surface, w, h);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_rectangle(cr, 0, 0, w, h / 2);
        cairo_fill(cr);
        cairo_show_page(cr);
    }
    // Destroying the surface finishes the PDF and writes it to the file.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

struct Image
{
    int width = 0, height = 0;
    // Counts of near-black and near-white pixels. Mid-grey pixels go into neither.
    int dark = 0, light = 0; // pixels
};

// Feeds cairo the PNG from a string. The closure pairs the string with a read offset, and a
// request past the end returns a read error, so a short PNG fails to decode.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length)
{
    auto* in = static_cast<std::pair<const std::string*, size_t>*>(closure);
    if (in->second + length > in->first->size())
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(in->first->data() + in->second, length, data);
    in->second += length;
    return CAIRO_STATUS_SUCCESS;
}

Image decode(const std::string& png)
{
    std::pair<const std::string*, size_t> in{&png, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &in);
    Image image;
    // A failed decode leaves width, height and both counts at zero. The error surface is still
    // destroyed below.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Four bytes per pixel. For black or white pixels every colour channel holds the
                // same value, so one byte is enough. Below 64 counts as dark, above 192 as light;
                // 128 adds to neither.
                const unsigned char green = data[y * stride + x * 4 + 1];
                (green < 64 ? image.dark : image.light) += green < 64 || green > 192;
            }
    }
    cairo_surface_destroy(surface);
    return image;
}

TEST(PdfPagesTest, TheFirstPagesAreDrawnAtTheWidthAskedWithThePageCount)
{
    TempDir dir;
    const wxString pdf = dir.file("two pages #1.pdf");
    writePdf(pdf, {{200, 300}, {300, 150}});

    // Width 400 and at most five pages; the PDF has two, so both are drawn.
    const PdfPages pages = RenderPdfPages(pdf, 400, 5);
    ASSERT_EQ(PdfPages::Drawn, pages.status);
    EXPECT_EQ(2, pages.pageCount);
    ASSERT_EQ(2u, pages.pngs.size());
    const Image first = decode(pages.pngs[0]), second = decode(pages.pngs[1]);
    EXPECT_EQ(400, first.width);
    // A 200×300 page drawn 400 wide is scaled by 2, giving 600 high. The second page, 300×150, is
    // scaled by 4/3, giving 200.
    EXPECT_EQ(600, first.height) << "the page's own shape";
    EXPECT_EQ(200, second.height);
    // Black ink on white paper, half and half: not a blank or transparent image.
    for (const Image& page : {first, second}) {
        // The tolerance of two pixel rows allows for a softened edge where black meets white.
        EXPECT_NEAR(page.dark, page.width * page.height / 2, page.width * 2);
        EXPECT_NEAR(page.light, page.width * page.height / 2, page.width * 2);
    }

    // Asking for one page draws one, but pageCount still reports both pages in the file.
    const PdfPages one = RenderPdfPages(pdf, 100, 1);
    EXPECT_EQ(2, one.pageCount);
    EXPECT_EQ(1u, one.pngs.size());
}

TEST(PdfPagesTest, AVeryTallPageIsCutAndAStopEndsTheWork)
{
    TempDir dir;
    const wxString pdf = dir.file("scroll.pdf");
    writePdf(pdf, {{100, 5000}, {100, 100}, {100, 100}});
    const PdfPages tall = RenderPdfPages(pdf, 200, 1);
    ASSERT_EQ(1u, tall.pngs.size());
    // Scaled to width 200, the 100×5000 page would be 10000 pixels high; the image is cut to 800.
    EXPECT_EQ(800, decode(tall.pngs[0]).height);

    int asked = 0;
    // The stop callback returns false on its first call and true from the second. pageCount still
    // counts all three pages.
    const PdfPages stopped = RenderPdfPages(pdf, 200, 5, [&] { return ++asked > 1; });
    EXPECT_EQ(1u, stopped.pngs.size()) << "stopped before the second page";
    EXPECT_EQ(3, stopped.pageCount);
}

TEST(PdfPagesTest, FilesThatAreNoReadablePdfSaySo)
{
    TempDir dir;
    struct Case
    {
        const char* name;
        std::string content; // empty name: no file at all
    };
    const Case cases[] = {
        {"empty.pdf", ""},
        {"garbage.pdf", "%PDF-1.4\nnot really a PDF at all\n%%EOF\n"},
        {"cut.pdf", ""}, // filled below with the start of a real one
    };
    const wxString good = dir.file("good.pdf");
    writePdf(good, {{200, 200}});
    const std::string whole = ReadTextFile(good);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // cut.pdf gets the first 40 bytes of a valid PDF, a real header with nothing after it.
        const std::string content = std::string(c.name) == "cut.pdf" ? whole.substr(0, 40) : c.content;
        WriteTextFile(dir.file(c.name), content);
        const PdfPages pages = RenderPdfPages(dir.file(c.name), 200, 5);
        EXPECT_EQ(PdfPages::Unreadable, pages.status);
        EXPECT_TRUE(pages.pngs.empty());
    }
    // A file that does not exist reports Unreadable, like a damaged one.
    EXPECT_EQ(PdfPages::Unreadable, RenderPdfPages(dir.file("missing.pdf"), 200, 5).status);
}

TEST(PdfPagesTest, APdfThatNeedsAPasswordIsToldApart)
{
    const PdfPages pages = RenderPdfPages(wxString(KM_TEST_FIXTURES) + "/locked.pdf", 200, 5);
    // A locked PDF reports Encrypted, not Unreadable, and yields no images.
    EXPECT_EQ(PdfPages::Encrypted, pages.status);
    EXPECT_TRUE(pages.pngs.empty());
}

} // namespace
