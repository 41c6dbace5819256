/*
 * Turns a document into what the preview browser is given: a Blank page, a Url to open, or a Page
 * of HTML built here for excluded types, placeholders, pictures, text and PDF pages. Text from
 * names, files and translations goes through EscapeHtml. Colours, font names and base64 data pass
 * cssSafe, which keeps only letters, digits and the punctuation each needs. Our pages start with
 * pageHead and are wrapped by page(), which keeps the file's path; pageInColours adds the theme's
 * colours only when a page is handed to the browser.
 */
#include "detail/PreviewContent.h"

#include "filelist/FolderModel.h"
#include "platform/DisplayName.h"
#include "platform/FileUrl.h"

#include <cstring>
#include <wx/base64.h>
#include <wx/filename.h>
#include <wx/translation.h>

const char* const kNoPreviewHtml =
    "<div style=\" #position: absolute; #top: 50%;display: table-cell; vertical-align: middle;\">"
    "<table width=\"100%\"><tr><td align=\"center\">no preview available</td></tr></table></div>";

PreviewContent PreviewContent::blank()
{
    return PreviewContent();
}

PreviewContent PreviewContent::forFile(const wxString& folderPath, const wxString& fileName,
                                       const std::set<wxString>& exclusions)
{
    PreviewContent content;
    // The extension is looked up exactly as fileExtension returns it; an excluded file still gets
    // its path, so the caller knows which document the exclusion page stands for.
    if (exclusions.count(fileExtension(fileName)) != 0) {
        content.kind = Page;
        content.text = kNoPreviewHtml;
        // The constant holds the English sentence, which is replaced by its translation here, so
        // kNoPreviewHtml itself stays the same for every language.
        content.text.Replace("no preview available", _("no preview available"));
        content.path = folderPath + fileName;
        return content;
    }
    const wxString url = FileUrlFromPath(folderPath + fileName);
    if (url.empty())
        return content; // not an absolute path: there is no file to show
    content.kind = Url;
    content.text = url;
    content.path = folderPath + fileName;
    return content;
}

wxString EscapeHtml(const wxString& text)
{
    wxString out;
    out.reserve(text.length() + 16);
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        // Example: Tom's <b> becomes Tom&#39;s &lt;b&gt;, so the text can neither open an element
        // nor end a quoted attribute.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

// Colours and font names go into a style sheet, where escaping for HTML is not enough: only
// the characters a colour or a family name needs get through.
wxString cssSafe(const wxString& value, const char* allowedPunctuation)
{
    wxString out;
    for (wxUniChar c : value) {
        const wxUniChar::value_type v = c.GetValue();
        const bool plain = (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9');
        // The v < 128 test keeps a non-ASCII code from being cut to a char that matches
        // punctuation, and v != 0 is needed because strchr also finds the string's closing null.
        // Example: "#1e1e1e; x" with "#(),. %" gives "#1e1e1e x", and the semicolon that could
        // start another property is dropped.
        if (plain || (v < 128 && std::strchr(allowedPunctuation, static_cast<char>(v)) && v != 0))
            out += c;
    }
    return out;
}

} // namespace

PreviewContent PreviewContent::placeholder(const PreviewPlaceholder& about)
{
    // Colours may use #, parentheses, commas, dots, spaces and %, as in rgb(30, 30, 30). A family
    // name may use only spaces, hyphens and underscores, so it can never close the quotes it is
    // put in.
    const wxString background = cssSafe(about.background, "#(),. %");
    const wxString foreground = cssSafe(about.foreground, "#(),. %");
    const wxString secondary = cssSafe(about.secondary, "#(),. %");
    const wxString family = cssSafe(about.fontFamily, " -_");

    wxString css = "html,body{height:100%;margin:0}"
                   "body{display:flex;align-items:center;justify-content:center;text-align:center;"
                   "overflow-wrap:anywhere;padding:0 1em;box-sizing:border-box";
    // Each property is written only when its value survived filtering, so an empty or fully
    // stripped value leaves the engine's default rather than a broken declaration.
    if (!background.empty())
        css += ";background:" + background;
    if (!foreground.empty())
        css += ";color:" + foreground;
    if (!family.empty())
        css += ";font-family:\"" + family + "\",sans-serif";
    // Zero or a negative size keeps the engine's default; 11 gives ";font-size:11pt".
    if (about.fontPoints > 0)
        css += wxString::Format(";font-size:%dpt", about.fontPoints);
    css += "}.name{font-weight:bold;margin:.6em 0 .4em}";
    if (!secondary.empty())
        css += ".about{color:" + secondary + "}";
    css += ".about div{margin:.15em 0}";

    // A name that would draw as another ("txt.exe" as "exe.txt") shows what it is.
    const wxString name = displayName(about.name);
    wxString html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">";
    if (!background.empty())
        html += "<meta name=\"color-scheme\" content=\"light dark\">";
    html += "<title>" + EscapeHtml(name) + "</title><style>" + css + "</style></head><body><div>";
    // The icon's base64 is filtered to letters, digits, +, / and = so it stays inside the src
    // attribute; width and height are both iconSize, 64 by default.
    if (!about.iconPngBase64.empty())
        html += wxString::Format("<img alt=\"\" width=\"%d\" height=\"%d\" src=\"data:image/png;base64,",
                                 about.iconSize, about.iconSize) +
                cssSafe(about.iconPngBase64, "+/=") + "\">";
    html += "<div class=\"name\">" + EscapeHtml(name) + "</div><div class=\"about\">";
    // Type, size and date follow in that order; an empty one adds no row.
    for (const wxString* line : {&about.typeText, &about.sizeText, &about.dateText})
        if (!line->empty())
            html += "<div>" + EscapeHtml(*line) + "</div>";
    html += "</div></div></body></html>";

    PreviewContent content;
    content.kind = Page;
    content.text = html;
    return content;
}

wxString PreviewContent::pageInColours(const wxString& background, const wxString& foreground) const
{
    const wxString bg = cssSafe(background, "#(),. %");
    const wxString fg = cssSafe(foreground, "#(),. %");
    // Both colours must survive filtering. If either is missing, the page is returned as it is
    // rather than half themed, which would leave, for example, light text on the engine's white.
    if (bg.empty() || fg.empty())
        return text;
    // The sheet comes before the page's own text, so styles the page sets later for html win over
    // it.
    return "<style>html{background:" + bg + ";color:" + fg + "}</style>" + text;
}

wxString PreviewContent::address() const
{
    // A Page's HTML is handed over separately, so only a Url has an address of its own to load.
    return kind == Url ? text : wxString("about:blank");
}

namespace {

wxString shownName(const wxString& path)
{
    // Only the last component of the path is shown, passed through displayName and then escaped.
    return EscapeHtml(displayName(wxFileName(path).GetFullName()));
}

// The start of a page of ours; its colours come from pageInColours.
wxString pageHead(const wxString& path, const wxString& css)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + shownName(path) +
           "</title><style>" + css + "</style></head><body>";
}

const char* const kMessageCss = "body{font-family:sans-serif;margin:12px;overflow-wrap:anywhere}";

PreviewContent page(const wxString& path, const wxString& html)
{
    PreviewContent content;
    content.kind = PreviewContent::Page;
    content.text = html;
    // The path is kept although the kind is Page, so the page still names the file it stands for.
    content.path = path;
    return content;
}

} // namespace

bool PreviewContent::isBrowserImage(const wxString& contentType)
{
    // Not SVG: a drawing is a document of its own, shown as such (and kept from the network
    // by the browser's set-up).
    static const char* const kTypes[] = {"image/png", "image/jpeg", "image/gif", "image/webp", "image/bmp",
                                         "image/vnd.microsoft.icon", "image/x-icon", "image/avif"};
    for (const char* type : kTypes)
        if (contentType == type)
            return true;
    return false;
}

PreviewContent PreviewContent::image(const wxString& path, const wxString& url)
{
    // The address goes into an attribute: escaped like any text there.
    PreviewContent content = page(
        path, pageHead(path, "html,body{height:100%;margin:0}"
                             "body{display:flex;align-items:center;justify-content:center}"
                             "img{max-width:100%;max-height:100%;object-fit:contain}") +
                  "<img alt=\"" + shownName(path) + "\" src=\"" + EscapeHtml(url) + "\"></body></html>");
    // The page is given the picture's own address as its base, which lets it load the file named
    // in the img element.
    content.base = url;
    return content;
}

PreviewContent PreviewContent::textPage(const wxString& path, const wxString& text, bool cut)
{
    wxString html = pageHead(path, "body{margin:8px}pre{margin:0;white-space:pre-wrap;overflow-wrap:anywhere;"
                                   "font-family:monospace}.cut{font-family:sans-serif;font-style:italic}") +
                    "<pre>" + EscapeHtml(text) + "</pre>";
    if (cut)
        html += "<p class=\"cut\">" + EscapeHtml(_("Only the beginning of this file is shown.")) + "</p>";
    return page(path, html + "</body></html>");
}

PreviewContent PreviewContent::pdfWaiting(const wxString& path)
{
    PreviewContent content = page(path, pageHead(path, kMessageCss) + "<p>" + EscapeHtml(_("Preparing the pages...")) +
                                           "</p></body></html>");
    // Marks this as the page shown while drawing goes on, unlike any page pdfPages makes.
    content.awaitingPages = true;
    return content;
}

PreviewContent PreviewContent::pdfPages(const wxString& path, const PdfPages& pages)
{
    const wxString name = displayName(wxFileName(path).GetFullName());
    wxString message;
    // Each failure, and a drawn PDF with no pages, is told in one paragraph in place of any
    // images.
    switch (pages.status) {
    case PdfPages::Encrypted:
        message = wxString::Format(_("\"%s\" is protected by a password, so its pages cannot be shown here. "
                                     "Open it with its own program to read it."), name);
        break;
    case PdfPages::Unreadable:
        message = wxString::Format(_("\"%s\" cannot be shown here: it is not a PDF document that can be read, "
                                     "or it is damaged."), name);
        break;
    case PdfPages::Unavailable:
        message = wxString::Format(_("The pages of \"%s\" cannot be shown: the preview is not installed "
                                     "completely."), name);
        break;
    case PdfPages::Drawn:
        if (pages.pageCount == 0)
            message = wxString::Format(_("\"%s\" has no pages."), name);
        break;
    }
    if (!message.empty())
        return page(path, pageHead(path, kMessageCss) + "<p>" + EscapeHtml(message) + "</p></body></html>");

    wxString html = pageHead(path, "body{margin:8px;font-family:sans-serif;text-align:center}"
                                   ".page{margin:0 0 14px}"
                                   "img{display:block;width:100%;height:auto;box-shadow:0 1px 4px rgba(0,0,0,.5)}"
                                   ".caption{margin-top:4px;font-size:90%}");
    // Each drawn page is inlined as a base64 PNG data address with its caption; with 5 PNGs of a
    // 12-page file the captions run from Page 1 of 12 to Page 5 of 12.
    for (size_t i = 0; i < pages.pngs.size(); ++i) {
        // TRANSLATORS: under each page of a PDF in the preview: "Page 1 of 12".
        const wxString caption = wxString::Format(_("Page %d of %d"), static_cast<int>(i + 1), pages.pageCount);
        html += "<div class=\"page\"><img alt=\"" + EscapeHtml(caption) + "\" src=\"data:image/png;base64," +
                wxBase64Encode(pages.pngs[i].data(), pages.pngs[i].size()) + "\"><div class=\"caption\">" +
                EscapeHtml(caption) + "</div></div>";
    }
    const int shown = static_cast<int>(pages.pngs.size());
    // When fewer pages are drawn than the file has, a note is added: 5 of 12 reads "The first 5
    // pages of 12 are shown", while 1 drawn uses the singular sentence.
    if (shown < pages.pageCount) {
        const wxString more =
            shown == 1 ? wxString::Format(_("Only the first page of %d is shown. Open the file to read them all."),
                                          pages.pageCount)
                       : wxString::Format(_("The first %d pages of %d are shown. Open the file to read them all."),
                                          shown, pages.pageCount);
        html += "<p>" + EscapeHtml(more) + "</p>";
    }
    return page(path, html + "</body></html>");
}
