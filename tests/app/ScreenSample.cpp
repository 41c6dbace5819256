/*
 * Reads a window's area straight from the X server's root window and measures how strongly its
 * drawn pixels stand out. GrabWindow turns the window's logical position and size into server
 * pixels with the content scale factor, clips that rectangle to the screen and copies it row by
 * row as wxColour values. Ground takes the most frequent colour as the background, and
 * BestContrast compares every pixel against it with ContrastRatio.
 */
#include "tests/app/ScreenSample.h"

#include "controls/ThemeColours.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>

wxColour ScreenPixels::Ground() const
{
    // Counts each colour by its packed RGB value; a later colour replaces the best only with a
    // strictly higher count, so on a tie the smallest RGB in the map's order wins.
    std::map<unsigned long, int> counts;
    for (const wxColour& c : pixels)
        ++counts[c.GetRGB()];
    unsigned long best = 0;
    int most = -1;
    for (const auto& [rgb, n] : counts)
        if (n > most) {
            most = n;
            best = rgb;
        }
    wxColour ground;
    ground.SetRGB(static_cast<wxUint32>(best));
    return ground;
}

double ScreenPixels::BestContrast() const
{
    if (pixels.empty())
        return 1.0;
    const wxColour ground = Ground();
    double best = 1.0;
    for (const wxColour& c : pixels)
        best = std::max(best, ContrastRatio(ground, c));
    return best;
}

ScreenPixels GrabWindow(wxWindow* window)
{
    ScreenPixels area;
    window->Update();
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return area;
    const int screen = DefaultScreen(display);
    // Logical pixels times the scale factor are the X server's pixels.
    const double scale = window->GetContentScaleFactor();
    const wxPoint origin = window->GetScreenPosition();
    const wxSize size = window->GetSize();
    // A window at logical (10, 10) sized 100 x 30 at scale 2 becomes x = 20, y = 20, w = 200, h =
    // 60 in server pixels.
    int x = static_cast<int>(origin.x * scale);
    int y = static_cast<int>(origin.y * scale);
    int w = static_cast<int>(size.x * scale);
    int h = static_cast<int>(size.y * scale);
    const int sw = DisplayWidth(display, screen);
    const int sh = DisplayHeight(display, screen);
    // Cuts away what lies left of, above or beyond the screen so XGetImage is asked only for a
    // rectangle inside the root window; an area wholly off screen leaves w or h at zero or less
    // and returns an empty result.
    if (x < 0) { w += x; x = 0; }
    if (y < 0) { h += y; y = 0; }
    w = std::min(w, sw - x);
    h = std::min(h, sh - y);
    if (w > 0 && h > 0) {
        if (XImage* image = XGetImage(display, RootWindow(display, screen), x, y, w, h, AllPlanes, ZPixmap)) {
            area.width = w;
            area.height = h;
            area.pixels.reserve(static_cast<size_t>(w) * h);
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const unsigned long p = XGetPixel(image, i, j);
                    // Red comes from bits 16 to 23 of the pixel value, green from 8 to 15 and blue
                    // from 0 to 7.
                    area.pixels.emplace_back((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
                }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return area;
}
