// The bold heading each page gives its heading static when its window is created.
#pragma once

#include "afx/afx.h"

namespace pages {

// Creates font (height 26, weight 700, pitch and family 32, face "宋体") and sets it on the page's
// heading static with redraw.
void SetPageHeading(CPropertyPage& page, CFont& font, int headingId);

}  // namespace pages
