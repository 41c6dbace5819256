#pragma once
// What the X server really shows in a window's area, for checks of drawn colours.
#include <wx/colour.h>
#include <wx/window.h>

#include <vector>

struct ScreenPixels
{
    int width = 0;
    int height = 0;
    std::vector<wxColour> pixels; // row by row

    bool empty() const { return pixels.empty(); }
    // The colour most pixels have: what the control is painted on.
    wxColour Ground() const;
    // The highest contrast any pixel has against Ground(): 1 when nothing stands out.
    double BestContrast() const;
};

// The screen pixels of the window's area (clipped to the screen), read from the X server.
ScreenPixels GrabWindow(wxWindow* window);
