// The colours a list view marks rows with, computed from the theme's own list colours so that
// every mark keeps a contrast of at least kLeastContrast with what it is drawn on, under a light
// theme as under a dark one: a new row's text on its amber background at every step of its fade,
// a gone row's grey text on the list's background, and the history's two lines.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

namespace wxui {

inline constexpr double kLeastContrast = 4.5;

// The contrast ratio of two colours (1 to 21), from their relative luminance (sRGB).
double ContrastRatio(const wxColour& a, const wxColour& b);
// colour itself where it keeps ratio on background, else the nearest colour towards black or
// white (whichever the background lets reach further) that does.
wxColour WithContrast(const wxColour& colour, const wxColour& background, double ratio = kLeastContrast);
wxColour Blend(const wxColour& from, const wxColour& to, double share);

struct MarkColours {
    MarkColours(const wxColour& background, const wxColour& text);
    // share 0 (just marked) to 1 (faded into the list).
    wxColour NewBackground(double share) const;
    wxColour NewText(double share) const;
    wxColour GoneText(double share) const;

    wxColour background, text;
    wxColour newBackground;  // fully marked
    wxColour goneText;       // faded the furthest a gone row's text fades
    wxColour download, upload;
};

}  // namespace wxui
