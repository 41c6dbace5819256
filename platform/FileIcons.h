#pragma once
#include <wx/bitmap.h>
#include <wx/string.h>

// The desktop icon theme's small icon for a kind of file, chosen by extension like
// FileTypes (the file itself is never opened). Cached per extension for the life of the
// program. Needs the GUI (a display); GUI thread only.
class FileIcons
{
public:
    // A bitmap with alpha for files with this extension, 16x16 logical pixels at the given
    // scale factor (scale 2: a 32x32 image from the theme marked for scale 2, so it is drawn
    // sharp, not a small icon blown up): the icon of its content type, or the theme's generic
    // file icon when no type is known. wxNullBitmap when there is no display or the theme has
    // no icon at all.
    static wxBitmap smallIconForExtension(const wxString& extension, double scale = 1.0);

    // The same icon at `size` logical pixels (a large one for a page about the file), not
    // cached.
    static wxBitmap iconForExtension(const wxString& extension, int size, double scale = 1.0);

    // The whole scale factor icons are made for at a window's content scale factor (1 to 3).
    static int iconScale(double scale);
};
