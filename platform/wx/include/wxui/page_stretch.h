// How a page's controls follow a window larger than the page's template, decided from the
// template alone: the controls that hold what can be long (lists, group boxes, texts) take the
// extra width where nothing stands to their right; lists take the extra height, the controls
// below a list move down by it and the group boxes around a list grow with it. Every other
// control keeps its place and size. The template and the control model keep the template's
// rectangles: this is the view's layout only.
#pragma once

#include <vector>

#include "afx/resources.h"

#include <wx/gdicmn.h>

namespace wxui {

struct Stretch {
    bool growsRight = false;  // takes the extra width
    bool growsDown = false;   // takes the extra height
    bool movesDown = false;   // moves down by the extra height
};

// One entry per control, in the order given.
std::vector<Stretch> PageStretch(const std::vector<afx::ControlTemplate>& controls);

// The rectangle of a control whose template rectangle is rect, with extra pixels of room.
wxRect Stretched(wxRect rect, const Stretch& stretch, wxSize extra);

}  // namespace wxui
