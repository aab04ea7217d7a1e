// The frame a page shows in: it scrolls the page where the sheet shows less than the whole of it
// (the sheet decides how much), and brings the control that takes the keyboard focus into view.
#pragma once

#include <wx/gdicmn.h>

class CPropertyPage;
class wxWindow;

namespace wxui {

class PageView;
class WxWindowSystem;

// Makes the frame in parent with the page's view in it; the view's parent is the frame.
PageView* MakeFramedPage(wxWindow* parent, CPropertyPage& page, WxWindowSystem& windows);
// Lets the frame of view scroll, in steps of a line of the page's text, and shrink to smallest.
void LetFrameScroll(PageView& view, wxSize smallest);

}  // namespace wxui
