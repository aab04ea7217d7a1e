/*
 * Drives windows with simulated pointer and key input that travels through the X server, so the
 * widgets get it as they would a person's. Points are given in the window's client coordinates and
 * turned into screen ones just before the pointer moves. Each action is followed by a settling
 * pause that handles the events it caused, so a caller can look at the result as soon as the
 * function returns.
 */
#include "gui_input.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <stdexcept>

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace gui {
namespace {
constexpr int kStepMs = 5;
constexpr int kInputSettleMs = 60;

// The X server handles simulated input as it receives it: after a round trip the events it
// caused are on their way to us, and the pump that follows handles them.
void Settle() {
    gdk_display_sync(gdk_display_get_default());
    Pump(kInputSettleMs);
}

}  // namespace

void Pump(int ms) {
    wxStopWatch watch;
    // The loop body runs before the time is checked, so even Pump(0) handles the waiting events
    // once.
    do {
        wxYield();
        wxMilliSleep(kStepMs);
    } while (watch.Time() < ms);
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    wxStopWatch watch;
    // The condition is tested before the time, so one that already holds returns at once, and one
    // that comes true during the last pump still counts.
    while (!condition()) {
        if (watch.Time() > timeoutMs) return false;
        Pump(kStepMs);
    }
    return true;
}

void ClickAt(wxWindow& window, wxPoint point) {
    wxUIActionSimulator input;
    input.MouseMove(window.ClientToScreen(point));
    Settle();
    input.MouseClick();
    Settle();
}

void DoubleClickAt(wxWindow& window, wxPoint point) {
    wxUIActionSimulator input;
    input.MouseMove(window.ClientToScreen(point));
    Settle();
    input.MouseDblClick();
    Settle();
}

void Click(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    ClickAt(window, wxPoint(size.x / 2, size.y / 2));
}

void RightClickAt(wxWindow& window, wxPoint point) {
    wxUIActionSimulator input;
    input.MouseMove(window.ClientToScreen(point));
    Settle();
    input.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
}

void Wheel(wxWindow& window, wxPoint point, int notches) {
    wxUIActionSimulator input;
    input.MouseMove(window.ClientToScreen(point));
    Settle();
    // The X server's buttons 4 and 5 are the wheel's notches up and down.
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    // Negative notches turn the wheel up and positive ones down: -3 presses and releases button 4
    // three times, and 0 only moves the pointer.
    const unsigned button = notches < 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        Settle();
    }
}

void Drag(wxWindow& window, wxPoint from, wxPoint to) {
    wxUIActionSimulator input;
    input.MouseMove(window.ClientToScreen(from));
    Settle();
    input.MouseDown();
    Settle();
    for (int step = 1; step <= 4; ++step) {
        // Intermediate moves let the window see a drag rather than a jump. From x 10 to x 50 the
        // pointer stops at 20, 30, 40 and 50; the last step always lands on the end point.
        input.MouseMove(window.ClientToScreen(from + (to - from) * step / 4));
        Settle();
    }
    input.MouseUp();
    Settle();
}

void Type(const std::string& text) {
    wxUIActionSimulator input;
    input.Text(text.c_str());
    Settle();
}

void Press(int keyCode, int modifiers) {
    wxUIActionSimulator input;
    input.Char(keyCode, modifiers);
    Settle();
}

wxWindow& AddressField(wxWindow& address, int i) {
    int seen = 0;
    for (wxWindow* child : address.GetChildren())
        if (child->IsKindOf(wxCLASSINFO(wxTextCtrl)) && seen++ == i) return *child;
    throw std::runtime_error("no address field " + std::to_string(i));
}

void ClickRowBox(wxListCtrl& list, int row) {
    wxRect rect;
    list.GetItemRect(row, rect);
    const int box = wxRendererNative::Get().GetCheckBoxSize(&list).x;
    // The box is taken to start 5 pixels from the list's left edge; a box 16 wide is clicked at x
    // 13, halfway down the row.
    ClickAt(list, wxPoint(5 + box / 2, rect.y + rect.height / 2));
}

void ClickRowText(wxListCtrl& list, int row) {
    wxRect rect;
    list.GetItemRect(row, rect);
    ClickAt(list, wxPoint(rect.x + 90, rect.y + rect.height / 2));
}

}  // namespace gui
