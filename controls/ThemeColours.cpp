/*
 * Computes WCAG relative luminance and contrast, per-channel blending and a black-or-white
 * fallback. PillColours::For combines these with the system theme colours to pick each toggle's
 * face, border and text.
 */
#include "controls/ThemeColours.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace {

double Channel(unsigned char c)
{
    const double v = c / 255.0;
    // Converts an sRGB channel to linear light. For example, 128 becomes 0.502, which the 2.4
    // power curve turns into about 0.216.
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(const wxColour& c)
{
    return 0.2126 * Channel(c.Red()) + 0.7152 * Channel(c.Green()) + 0.0722 * Channel(c.Blue());
}

} // namespace

double ContrastRatio(const wxColour& a, const wxColour& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 keeps black's zero luminance out of the denominator. Black against white gives 1.05
    // / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour BlendColours(const wxColour& from, const wxColour& to, double amount)
{
    auto mix = [amount](unsigned char f, unsigned char t) {
        // The int difference lets channels move down as well as up. Blending 0 toward 255 by 0.5
        // rounds 127.5 to 128.
        return static_cast<unsigned char>(std::lround(f + (t - f) * amount));
    };
    return wxColour(mix(from.Red(), to.Red()), mix(from.Green(), to.Green()), mix(from.Blue(), to.Blue()));
}

wxColour ReadableOn(const wxColour& background, const wxColour& text, double minRatio)
{
    if (text.IsOk() && ContrastRatio(background, text) >= minRatio)
        return text;
    // On a tie, black wins.
    return ContrastRatio(background, *wxBLACK) >= ContrastRatio(background, *wxWHITE) ? *wxBLACK : *wxWHITE;
}

PillColours PillColours::For(const wxColour& ground, bool checked)
{
    const wxColour themeText = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    PillColours c;
    if (!checked) {
        c.face = BlendColours(ground, themeText, 0.16);
        c.border = BlendColours(ground, themeText, 0.45);
        c.text = ReadableOn(c.face, themeText);
    } else {
        c.face = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        const wxColour selectedText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        // Themes pair a mid-tone selection with white text (Adwaita's blue reaches about
        // 3.9:1): deepen the face toward the far side of the text rather than change the
        // theme's text colour.
        const bool lightText = ContrastRatio(selectedText, *wxBLACK) > ContrastRatio(selectedText, *wxWHITE);
        // Each step keeps 88% of the face, so ten steps leave about 28% of it. If 4.5 is still not
        // reached, ReadableOn falls back to black or white.
        for (int step = 0; step < 10 && ContrastRatio(c.face, selectedText) < 4.5; ++step)
            c.face = BlendColours(c.face, lightText ? *wxBLACK : *wxWHITE, 0.12);
        c.text = ReadableOn(c.face, selectedText);
        c.border = BlendColours(c.face, lightText ? *wxBLACK : *wxWHITE, 0.3);
    }
    c.focus = c.text;
    return c;
}
