#pragma once
// Colours taken from the desktop theme, and the contrast arithmetic that keeps text drawn
// in them readable in light and dark themes alike.
#include <wx/colour.h>

// WCAG contrast ratio of two opaque colours: 1 (same luminance) to 21 (black on white).
double ContrastRatio(const wxColour& a, const wxColour& b);

// `from` moved toward `to` by `amount` (0 = from, 1 = to), per channel.
wxColour BlendColours(const wxColour& from, const wxColour& to, double amount);

// `text` when it stands out from `background` by at least `minRatio`, otherwise whichever
// of black and white stands out more.
wxColour ReadableOn(const wxColour& background, const wxColour& text, double minRatio = 4.5);

// The colours of a pill-shaped toggle on `ground` (the colour around it).
struct PillColours
{
    wxColour face;
    wxColour border;
    wxColour text;
    wxColour focus;

    // Unchecked: a face a little darker (light themes) or lighter (dark themes) than the
    // ground, in the theme's text colour. Checked: the theme's selection colours, the face
    // darkened or lightened until the selection text reads on it.
    static PillColours For(const wxColour& ground, bool checked);
};
