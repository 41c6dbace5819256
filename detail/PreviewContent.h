#pragma once
// What the preview pane shows for a document: nothing, the "no preview available" page, or
// the file itself. Decided here, without a window, so the choice can be tested headless.
#include "platform/PdfPages.h"

#include <wx/string.h>

#include <set>

// The page shown for excluded file types; 177 characters, shown as is.
extern const char* const kNoPreviewHtml;

// What the placeholder page shows. Colours are CSS colours ("#rrggbb"); the texts are shown
// as they are (the list's own formatting is applied by the caller).
struct PreviewPlaceholder
{
    wxString name;
    wxString typeText;
    wxString sizeText;
    wxString dateText;
    wxString iconPngBase64; // empty: no icon
    int iconSize = 64;      // CSS pixels; the image may hold more for a scaled display
    wxString background;
    wxString foreground;
    wxString secondary;     // the type, size and date lines
    wxString fontFamily;    // the desktop's interface font; empty for the engine's default
    int fontPoints = 0;     // 0: the engine's default size
};

struct PreviewContent
{
    enum Kind
    {
        Blank, // "about:blank"
        Page,  // `text` is HTML to display
        Url,   // `text` is the address to open
    };
    Kind kind = Blank;
    wxString text;
    // For a file: its full path, also when its type is excluded; empty otherwise.
    wxString path;
    // For a Page that shows files of the folder (a picture): the address the page is given
    // as its own, which lets it load files; empty for pages that need none.
    wxString base;
    // A PDF whose pages are still to be drawn (pdfWaiting).
    bool awaitingPages = false;

    static PreviewContent blank();
    // A document of the folder: the exclusion page when the file's extension (the text after
    // the last "."; none for "groceries" or ".bashrc"; letter case counts) is excluded, otherwise
    // the percent-escaped file address of folderPath + fileName. folderPath ends with "/".
    static PreviewContent forFile(const wxString& folderPath, const wxString& fileName,
                                  const std::set<wxString>& exclusions);

    // The page shown in place of a file the browser has no viewer for: its icon, name,
    // type, size and date, in the desktop theme's colours and font. Every text is escaped.
    static PreviewContent placeholder(const PreviewPlaceholder& about);

    // The HTML a browser is given for a Page: the text, preceded by a style sheet that gives
    // the page the desktop theme's colours (CSS colours), so that a page with none of its own
    // does not show black on white in a dark theme. The text itself is left as it is.
    wxString pageInColours(const wxString& background, const wxString& foreground) const;

    // A picture the browser can show (see isBrowserImage), in a page of ours: on the page's
    // background, which pageInColours makes the theme's (the engine's own picture page is
    // white), fitted into the pane. path is the file; url its address.
    static PreviewContent image(const wxString& path, const wxString& url);
    static bool isBrowserImage(const wxString& contentType);

    // A text file, its bytes already decoded, shown as text; `cut`: only its beginning.
    static PreviewContent textPage(const wxString& path, const wxString& text, bool cut);

    // A PDF while its pages are being drawn, and once they are (or why they are not).
    static PreviewContent pdfWaiting(const wxString& path);
    static PreviewContent pdfPages(const wxString& path, const PdfPages& pages);
    // How many of a PDF's pages the preview draws.
    static constexpr int kPdfPagesShown = 5;

    // What a browser is asked to load: the address, or "about:blank".
    wxString address() const;
};

// The text with &, <, >, " and ' written as character references, safe inside an element
// and inside a quoted attribute.
wxString EscapeHtml(const wxString& text);
