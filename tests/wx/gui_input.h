// Real input for GUI tests: the X server's test extension moves the pointer, clicks and types as
// a person does, and Pump lets the events (and the timers) through the event loop.
#pragma once

#include <functional>
#include <string>

#include <wx/defs.h>
#include <wx/gdicmn.h>

class wxListCtrl;
class wxWindow;

namespace gui {

// Runs the event loop for ms milliseconds.
void Pump(int ms);
// Runs the event loop until condition holds; false when timeoutMs passed first.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A click at a point of the window's client area (its centre by default).
void ClickAt(wxWindow& window, wxPoint point);
void Click(wxWindow& window);
void DoubleClickAt(wxWindow& window, wxPoint point);
void RightClickAt(wxWindow& window, wxPoint point);
// Turns the mouse wheel over a point of the window: notches down (negative: up).
void Wheel(wxWindow& window, wxPoint point, int notches);
// Presses the left button at from, moves to to and lets go there.
void Drag(wxWindow& window, wxPoint from, wxPoint to);
// Typed keys go to the window that has the keyboard focus.
void Type(const std::string& text);
void Press(int keyCode, int modifiers = wxMOD_NONE);

// Inside the views: field i of an IP address control, a click on a list row's check box or on
// its text.
wxWindow& AddressField(wxWindow& address, int i);
void ClickRowBox(wxListCtrl& list, int row);
void ClickRowText(wxListCtrl& list, int row);

}  // namespace gui
