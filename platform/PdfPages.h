#pragma once
// The first pages of a PDF drawn as PNG images (poppler), for the preview: the web engine's
// own PDF viewer needs page scripts, which the preview keeps off.
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

struct PdfPages
{
    enum Status
    {
        Drawn,       // pageCount pages, the first of them in `pngs`
        Encrypted,   // it needs a password to be opened
        Unreadable,  // not a PDF, damaged, or the file could not be read
        Unavailable, // no PDF renderer in this run (the preview module is not loaded)
    };
    Status status = Unreadable;
    int pageCount = 0;
    std::vector<std::string> pngs; // PNG file bytes, page 1 first
};

// Draws at most maxPages pages of the PDF at path, each widthPx pixels wide on white (a page
// far taller than wide is cut at four times its width). `stop`, asked between pages, ends the
// work early with the pages drawn so far. Safe on a worker thread, one document per thread.
PdfPages RenderPdfPages(const wxString& path, int widthPx, int maxPages,
                        const std::function<bool()>& stop = {});
