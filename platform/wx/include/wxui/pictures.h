// Icons and bitmaps as wx bitmaps: the module's own from their XPM text, program icons from
// their image files (PNG, XPM, SVG). Each is decoded once per size; one that cannot be decoded
// gives an invalid bitmap, which the views leave out.
#pragma once

#include "afx/icons.h"

#include <wx/bitmap.h>

namespace wxui {

// The picture at its own size (SVG files at 32 x 32).
wxBitmap PictureBitmap(HICON icon);
// The picture scaled to size x size.
wxBitmap PictureBitmap(HICON icon, int size);

}  // namespace wxui
