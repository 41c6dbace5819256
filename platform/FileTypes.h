#pragma once
#include <wx/string.h>

// What the desktop calls a kind of file, decided from the file name alone (the shared MIME
// database through GIO); the file itself is never opened, so asking is cheap enough for a
// folder of many thousand files. Answers are cached per extension for the life of the
// program. GUI thread only.
class FileTypes
{
public:
    // The content type ("text/plain") for files with this extension, or empty when the desktop
    // knows no type for it. `extension` is the text after the last "." of a name; a name
    // without one ("groceries", ".bashrc") has the empty extension, for which no type is known.
    static wxString contentTypeForExtension(const wxString& extension);

    // The human description ("plain text document", "PDF document"), or empty when no type is
    // known for the extension.
    static wxString descriptionForExtension(const wxString& extension);

    // The Type column's text: the description, or, when no type is known, the upper-cased
    // extension followed by " File" ("XYZ File"), and "File" for no extension.
    static wxString typeTextForExtension(const wxString& extension);

    // Whether files with this extension are text to be read as such: plain text, source code,
    // logs, CSV; not markup that a browser lays out (HTML, XML, SVG).
    static bool isPlainTextForExtension(const wxString& extension);
};
