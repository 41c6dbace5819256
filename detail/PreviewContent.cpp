#include "detail/PreviewContent.h"

#include "filelist/FolderModel.h"
#include "platform/FileUrl.h"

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
        return content;
    }
    const wxString url = FileUrlFromPath(folderPath + fileName);
    if (url.empty())
        return content; // not an absolute path: there is no file to show
    content.kind = Url;
    content.text = url;
    return content;
}

wxString PreviewContent::address() const
{
    return kind == Url ? text : wxString("about:blank");
}
