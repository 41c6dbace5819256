#pragma once
#include <wx/bitmap.h>
#include <wx/string.h>

// The desktop icon theme's small icon for a kind of file, chosen by extension like
// FileTypes (the file itself is never opened). Cached per extension for the life of the
// program. Needs the GUI (a display); GUI thread only.
class FileIcons
{
public:
    // A 16x16 bitmap with alpha for files with this extension: the icon of its content type,
    // or the theme's generic file icon when no type is known. wxNullBitmap when there is no
    // display or the theme has no icon at all.
    static wxBitmap smallIconForExtension(const wxString& extension);
};
