// How much of its pages a sheet shows on a screen: the whole page where the screen has room for
// it and the window around it, else the room there is, with a scroll bar along each direction
// that does not fit. A scroll bar takes room across itself, so one may bring the other.
#pragma once

#include <wx/gdicmn.h>

namespace wxui {

struct PageViewport {
    wxSize size;  // of the pages' area, scroll bars included
    bool scrollsX = false;
    bool scrollsY = false;
};

// page: the largest page; around: what the window has around the pages' area (tabs, buttons,
// borders); screen: the room for the window; scrollBars: the width of a vertical and the height
// of a horizontal scroll bar. The viewport is never smaller than smallest.
PageViewport FitPagesToScreen(wxSize page, wxSize around, wxSize screen, wxSize scrollBars, wxSize smallest);

}  // namespace wxui
