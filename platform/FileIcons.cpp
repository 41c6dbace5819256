/*
 * Turns a file extension into a desktop theme icon as a wxBitmap. The extension goes through
 * FileTypes to a content type, GIO gives that type's icon, and the GTK icon theme loads it at the
 * whole scale factor from iconScale. bitmapFromPixbuf then copies the pixels into a wxImage.
 * smallIconForExtension keeps one process-wide cache per scale factor 1 to 3, while
 * iconForExtension loads afresh each time; both need a default GDK screen.
 */
#include "platform/FileIcons.h"

#include "platform/FileTypes.h"

#include <gtk/gtk.h>
#include <wx/image.h>

#include <unordered_map>

namespace {

constexpr int kIconSize = 16;

// The pixbuf is borrowed; only a rescaled copy is owned and freed here. Rows are read through the
// row stride, which may be wider than width times channels. The result is marked with the scale,
// so it draws at logicalSize logical pixels: 16 at scale 2 is 32 image pixels.
wxBitmap bitmapFromPixbuf(GdkPixbuf* pixbuf, int logicalSize, int scale)
{
    const int size = logicalSize * scale;
    g_autoptr(GdkPixbuf) scaled = nullptr;
    if (gdk_pixbuf_get_width(pixbuf) != size || gdk_pixbuf_get_height(pixbuf) != size) {
        scaled = gdk_pixbuf_scale_simple(pixbuf, size, size, GDK_INTERP_BILINEAR);
        if (!scaled)
            return wxNullBitmap;
        pixbuf = scaled;
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool hasAlpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);

    wxImage image(size, size, false);
    if (hasAlpha)
        image.InitAlpha();
    for (int y = 0; y < size; ++y) {
        const guchar* p = pixels + y * stride;
        for (int x = 0; x < size; ++x, p += channels) {
            image.SetRGB(x, y, p[0], p[1], p[2]);
            if (hasAlpha)
                image.SetAlpha(x, y, p[3]);
        }
    }
    return wxBitmap(image, -1, scale);
}

wxBitmap loadIcon(const wxString& contentType, int logicalSize, int scale)
{
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    if (!theme)
        return wxNullBitmap;

    wxScopedCharBuffer type = contentType.utf8_str();
    g_autoptr(GIcon) gicon = g_content_type_get_icon(type.data());
    if (!gicon)
        return wxNullBitmap;
    // FORCE_SIZE asks the theme for the requested size even where it only has other sizes;
    // bitmapFromPixbuf still rescales whatever comes back.
    g_autoptr(GtkIconInfo) info = gtk_icon_theme_lookup_by_gicon_for_scale(
        theme, gicon, logicalSize, scale, static_cast<GtkIconLookupFlags>(GTK_ICON_LOOKUP_FORCE_SIZE));
    if (!info)
        return wxNullBitmap;

    g_autoptr(GError) error = nullptr;
    g_autoptr(GdkPixbuf) pixbuf = gtk_icon_info_load_icon(info, &error);
    return pixbuf ? bitmapFromPixbuf(pixbuf, logicalSize, scale) : wxBitmap();
}

} // namespace

int FileIcons::iconScale(double scale)
{
    // GTK draws at whole scale factors only.
    const int whole = static_cast<int>(scale + 0.5);
    // Rounds half up and clamps, so 1.25 gives 1, 1.5 gives 2, 4.0 gives 3 and 0 gives 1.
    return whole < 1 ? 1 : whole > 3 ? 3 : whole;
}

wxBitmap FileIcons::smallIconForExtension(const wxString& extension, double scale)
{
    // Without a display there is no icon theme; nothing is cached then, so that a later call
    // with one still finds the icon.
    if (!gdk_screen_get_default())
        return wxNullBitmap;

    const int factor = iconScale(scale);
    static std::unordered_map<wxString, wxBitmap> caches[3];
    // iconScale keeps the factor between 1 and 3, so factor - 1 is always a valid index into the
    // three caches.
    auto& cache = caches[factor - 1];
    auto it = cache.find(extension);
    if (it != cache.end())
        return it->second;

    wxString contentType = FileTypes::contentTypeForExtension(extension);
    // Unknown kinds get the theme's generic file icon, as a file manager shows them.
    wxBitmap bitmap = loadIcon(contentType.empty() ? wxString("application/octet-stream") : contentType,
                               kIconSize, factor);
    // A null bitmap is stored too, so a type the theme has no icon for is not looked up again for
    // this extension and factor.
    cache.emplace(extension, bitmap);
    return bitmap;
}

wxBitmap FileIcons::iconForExtension(const wxString& extension, int size, double scale)
{
    if (!gdk_screen_get_default() || size < 1)
        return wxNullBitmap;
    const wxString contentType = FileTypes::contentTypeForExtension(extension);
    return loadIcon(contentType.empty() ? wxString("application/octet-stream") : contentType, size,
                    iconScale(scale));
}
