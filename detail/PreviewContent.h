#pragma once
// What the preview pane shows for a document: nothing, the "no preview available" page, or
// the file itself. Decided here, without a window, so the choice can be tested headless.
#include <wx/string.h>

#include <set>

// The page shown for excluded file types; 177 characters, shown as is.
extern const char* const kNoPreviewHtml;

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

    static PreviewContent blank();
    // A document of the folder: the exclusion page when the file's extension (the text after
    // the last ".", or the whole name without one; letter case counts) is excluded, otherwise
    // the percent-escaped file address of folderPath + fileName. folderPath ends with "/".
    static PreviewContent forFile(const wxString& folderPath, const wxString& fileName,
                                  const std::set<wxString>& exclusions);

    // What a browser is asked to load: the address, or "about:blank".
    wxString address() const;
};
