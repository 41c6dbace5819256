#pragma once
// What the preview pane shows for a document: nothing, the "no preview available" page, or
// the file itself. Decided here, without a window, so the choice can be tested headless.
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

    // What a browser is asked to load: the address, or "about:blank".
    wxString address() const;
};

// The text with &, <, >, " and ' written as character references, safe inside an element
// and inside a quoted attribute.
wxString EscapeHtml(const wxString& text);
