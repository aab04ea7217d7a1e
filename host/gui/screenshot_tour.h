// The run command's tour of the pages: shows each page in turn, lets its timers run a moment,
// writes DIR/page-N.png (N counting from 1) and prints the file's path; then closes the sheet.
// A modal dialog that is open when a page's picture is taken stays in the picture and is then
// answered the safe way.
#pragma once

#include <string>

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "wxui/sheet_window.h"

namespace wxui {
class WxWindowSystem;
}  // namespace wxui

class ScreenshotTour : public wxEvtHandler {
public:
    static constexpr int kSettleMs = 1500;

    ScreenshotTour(wxui::SheetWindow& sheet, wxui::WxWindowSystem& windows, std::string folder, int settleMs = kSettleMs);
    void Start();
    // False once a picture could not be written.
    bool Succeeded() const { return !m_failed; }

private:
    void OnTimer(wxTimerEvent& event);
    void Capture();

    wxWeakRef<wxui::SheetWindow> m_sheet;  // a person may close it first
    wxui::WxWindowSystem& m_windows;
    std::string m_folder;
    int m_settleMs;
    wxTimer m_timer;
    int m_page = 0;
    bool m_captured = false;
    bool m_failed = false;
};
