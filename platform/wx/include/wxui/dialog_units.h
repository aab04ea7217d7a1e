// Dialog units of a font, as the dialog manager computes them: a horizontal unit is a quarter of
// the average width of the Latin letters, a vertical unit an eighth of the character height.
// Template rectangles are in these units.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

namespace wxui {

struct DialogUnits {
    int baseX = 4;  // average character width in pixels (pixels per 4 units)
    int baseY = 8;  // character height in pixels (pixels per 8 units)

    static DialogUnits OfFont(const wxFont& font);
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    wxRect ToPixels(int x, int y, int width, int height) const;
};

}  // namespace wxui
