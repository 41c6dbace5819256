#include "detail/PreviewContent.h"

#include "filelist/FolderModel.h"
#include "platform/DisplayName.h"
#include "platform/FileUrl.h"

#include <cstring>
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
    if (exclusions.count(fileExtension(fileName)) != 0) {
        content.kind = Page;
        content.text = kNoPreviewHtml;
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
        if (plain || (v < 128 && std::strchr(allowedPunctuation, static_cast<char>(v)) && v != 0))
            out += c;
    }
    return out;
}

} // namespace

PreviewContent PreviewContent::placeholder(const PreviewPlaceholder& about)
{
    const wxString background = cssSafe(about.background, "#(),. %");
    const wxString foreground = cssSafe(about.foreground, "#(),. %");
    const wxString secondary = cssSafe(about.secondary, "#(),. %");
    const wxString family = cssSafe(about.fontFamily, " -_");

    wxString css = "html,body{height:100%;margin:0}"
                   "body{display:flex;align-items:center;justify-content:center;text-align:center;"
                   "overflow-wrap:anywhere;padding:0 1em;box-sizing:border-box";
    if (!background.empty())
        css += ";background:" + background;
    if (!foreground.empty())
        css += ";color:" + foreground;
    if (!family.empty())
        css += ";font-family:\"" + family + "\",sans-serif";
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
    if (!about.iconPngBase64.empty())
        html += wxString::Format("<img alt=\"\" width=\"%d\" height=\"%d\" src=\"data:image/png;base64,",
                                 about.iconSize, about.iconSize) +
                cssSafe(about.iconPngBase64, "+/=") + "\">";
    html += "<div class=\"name\">" + EscapeHtml(name) + "</div><div class=\"about\">";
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
    if (bg.empty() || fg.empty())
        return text;
    return "<style>html{background:" + bg + ";color:" + fg + "}</style>" + text;
}

wxString PreviewContent::address() const
{
    return kind == Url ? text : wxString("about:blank");
}
