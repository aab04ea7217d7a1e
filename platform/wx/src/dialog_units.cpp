/*
 * Measures a font on the screen to learn how many pixels 4 horizontal and 8 vertical dialog units
 * take, then scales template rectangles by that.
 */
#include "wxui/dialog_units.h"

#include <wx/dcscreen.h>

namespace wxui {
namespace {

// a * b / c rounded to the nearest integer, as MulDiv does.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    // Half of c is added away from zero before the division truncates: 7 * 6 / 4 gives (42 + 2) /
    // 4 = 11, and -7 gives -11.
    return static_cast<int>((product >= 0 ? product + c / 2 : product - c / 2) / c);
}

}  // namespace

DialogUnits DialogUnits::OfFont(const wxFont& font) {
    wxScreenDC dc;
    dc.SetFont(font);
    const wxSize letters = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogUnits units;
    // The string has 52 letters, so x / 26 is twice their average width, halved with rounding: 338
    // pixels give 13, then 14 / 2 = 7.
    units.baseX = (letters.x / 26 + 1) / 2;
    units.baseY = dc.GetCharHeight();
    if (units.baseX <= 0 || units.baseY <= 0) return DialogUnits{};
    return units;
}

int DialogUnits::ToPixelsX(int units) const { return MulDiv(units, baseX, 4); }
int DialogUnits::ToPixelsY(int units) const { return MulDiv(units, baseY, 8); }

wxRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height)};
}

}  // namespace wxui
