#include "page_frame.h"

#include <gtk/gtk.h>

#include <algorithm>

#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "wxui/page_view.h"

namespace wxui {
namespace {

// The start that shows [low, low + length) in a view of size visible now starting at start.
int StartShowing(int start, int visible, int low, int length) {
    if (low < start) return low;
    if (low + length > start + visible) return std::min(low, low + length - visible);
    return start;
}

// wx's own following of the focus looks at the frame's direct child only, the whole page.
void ShowFocusedControl(wxScrolledWindow& frame, PageView& view) {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || !view.IsDescendant(focus)) return;
    const wxRect control(view.ScreenToClient(focus->GetScreenPosition()), focus->GetSize());
    int stepX = 0, stepY = 0;
    frame.GetScrollPixelsPerUnit(&stepX, &stepY);
    if (stepX <= 0 || stepY <= 0) return;
    const wxPoint start = frame.GetViewStart();
    const wxSize visible = frame.GetClientSize();
    const int x = StartShowing(start.x * stepX, visible.x, control.x, control.width);
    const int y = StartShowing(start.y * stepY, visible.y, control.y, control.height);
    // Rounded towards the control's far edge when it lies beyond the view.
    const auto units = [](int pixels, int from, int step) { return pixels > from * step ? (pixels + step - 1) / step : pixels / step; };
    frame.Scroll(units(x, start.x, stepX), units(y, start.y, stepY));
}

}  // namespace

PageView* MakeFramedPage(wxWindow* parent, CPropertyPage& page, WxWindowSystem& windows) {
    auto* frame = new wxScrolledWindow(parent);
    // Scroll bars beside the page, not over it: they show that there is more, and the sheet
    // makes room for them.
    if (GTK_IS_SCROLLED_WINDOW(frame->GetHandle())) gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(frame->GetHandle()), FALSE);
    auto* view = new PageView(frame, page, windows);
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    // At least the page's own size: a smaller frame scrolls it, a larger one stretches it.
    frame->GetSizer()->Add(view, wxSizerFlags(1).Expand());
    frame->SetFont(view->DialogFont());
    frame->Bind(wxEVT_CHILD_FOCUS, [frame, view](wxChildFocusEvent& event) {
        ShowFocusedControl(*frame, *view);
        event.Skip();
    });
    return view;
}

void LetFrameScroll(PageView& view, wxSize smallest) {
    auto& frame = static_cast<wxScrolledWindow&>(*view.GetParent());
    frame.SetMinSize(smallest);
    frame.SetScrollRate(frame.GetCharWidth(), frame.GetCharHeight());
}

}  // namespace wxui
