/*
 * Works out the size of the pages' viewport and the scroll bars it needs.
 */
#include "wxui/screen_fit.h"

#include <algorithm>

namespace wxui {

PageViewport FitPagesToScreen(wxSize page, wxSize around, wxSize screen, wxSize scrollBars, wxSize smallest) {
    const wxSize room = screen - around;
    PageViewport fit;
    fit.scrollsY = page.y > room.y;
    fit.scrollsX = page.x + (fit.scrollsY ? scrollBars.x : 0) > room.x;
    // A horizontal bar takes height: a page 590 high in a room of 600 needs a vertical bar too
    // once a bar of 15 is added.
    if (fit.scrollsX && !fit.scrollsY) fit.scrollsY = page.y + scrollBars.y > room.y;
    // The smallest size wins even over the room.
    fit.size.x = std::max(smallest.x, std::min(page.x + (fit.scrollsY ? scrollBars.x : 0), room.x));
    fit.size.y = std::max(smallest.y, std::min(page.y + (fit.scrollsX ? scrollBars.y : 0), room.y));
    return fit;
}

}  // namespace wxui
