/*
 * Renders the first pages of a PDF as PNG byte strings, with poppler drawing onto cairo image
 * surfaces. RenderPdfPages opens the document and calls drawPage once per page. drawPage paints
 * the page white, scales it to the target width, renders it, and streams the PNG through appendPng
 * into a string. The final status is decided after the loop from the page count, the images made
 * and the stop callback.
 */
#include "platform/PdfPages.h"

#include "platform/GLibPtr.h"

#include <cairo.h>
#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>

namespace {

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length)
{
    // The closure is the std::string passed by drawPage; each chunk is appended, and the stream is
    // never aborted.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// One page as PNG bytes; empty when it could not be drawn.
std::string drawPage(PopplerPage* page, int widthPx)
{
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    // The negated comparisons also reject NaN sizes, not only zero or negative ones.
    if (!(width > 0) || !(height > 0))
        return {};
    // Maps points to pixels: a 612 by 792 point page at 800 px gives a scale of about 1.307 and a
    // height of 1035 px.
    const double scale = widthPx / width;
    // A banner or a scroll of a page would make an image of hundreds of megabytes.
    const int heightPx = std::clamp(static_cast<int>(std::lround(height * scale)), 1, widthPx * 4);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, widthPx, heightPx);
    std::string png;
    // When surface creation fails, png stays empty and the surface is still destroyed below.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        // Pages are transparent where nothing is printed: paper is white.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, scale, scale);
        poppler_page_render(page, cr);
        cairo_destroy(cr);
        // Flushes so that the rendered pixels are written out before they are encoded.
        cairo_surface_flush(surface);
        if (cairo_surface_write_to_png_stream(surface, appendPng, &png) != CAIRO_STATUS_SUCCESS)
            png.clear();
    }
    cairo_surface_destroy(surface);
    return png;
}

} // namespace

PdfPages RenderPdfPages(const wxString& path, int widthPx, int maxPages, const std::function<bool()>& stop)
{
    PdfPages result;
    g_autoptr(GError) error = nullptr;
    // A path that cannot become a URI leaves uri null, so no document is opened.
    g_autofree gchar* uri = g_filename_to_uri(path.fn_str(), nullptr, &error);
    const GLibPtr<PopplerDocument> document(uri ? poppler_document_new_from_file(uri, nullptr, &error) : nullptr);
    if (!document) {
        // Only encryption gets its own status; every other failure keeps the default Unreadable.
        if (error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED)
            result.status = PdfPages::Encrypted;
        return result;
    }
    result.pageCount = poppler_document_get_n_pages(document.get());
    // For example, a request for 10000 px is drawn at 4096 px.
    widthPx = std::clamp(widthPx, 16, 4096);
    // A negative maxPages draws nothing, and the page count caps the loop.
    const int pages = std::min(result.pageCount, std::max(maxPages, 0));
    // When stop ends the loop before the first page, the status below is Drawn with no images.
    for (int i = 0; i < pages; ++i) {
        if (stop && stop())
            break;
        const GLibPtr<PopplerPage> page(poppler_document_get_page(document.get(), i));
        if (!page)
            break;
        std::string png = drawPage(page.get(), widthPx);
        // The first page that fails ends the loop, so pngs always holds pages 1..n in order
        // without gaps.
        if (png.empty())
            break;
        result.pngs.push_back(std::move(png));
    }
    // A document whose first page cannot be drawn shows nothing of itself.
    result.status = result.pageCount > 0 && result.pngs.empty() && !(stop && stop()) ? PdfPages::Unreadable
                                                                                      : PdfPages::Drawn;
    return result;
}
