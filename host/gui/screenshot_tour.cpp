/*
 * Drives the tour from a one-shot timer that is started again after each step. A tick saves the
 * current page if that is not done yet, then either dismisses an open dialog and waits again or
 * moves to the next page, and after the last page it closes the sheet.
 */
#include "screenshot_tour.h"

#include <cstdio>

#include "wxui/screenshot.h"
#include "wxui/wx_window_system.h"

ScreenshotTour::ScreenshotTour(wxui::SheetWindow& sheet, wxui::WxWindowSystem& windows, std::string folder, int settleMs)
    : m_sheet(&sheet), m_windows(windows), m_folder(std::move(folder)), m_settleMs(settleMs), m_timer(this) {
    Bind(wxEVT_TIMER, &ScreenshotTour::OnTimer, this);
}

void ScreenshotTour::Start() {
    m_page = 0;
    m_sheet->ShowPage(m_page);
    m_timer.StartOnce(m_settleMs);
}

void ScreenshotTour::OnTimer(wxTimerEvent&) {
    if (!m_sheet) return;
    // With dialogs open at two ticks running, the page is saved at the first and left at the
    // third.
    if (!m_captured) Capture();
    // Moving on with a dialog open would run the next page inside the dialog's loop.
    if (m_windows.DismissOpenDialog()) {
        m_timer.StartOnce(m_settleMs);
        return;
    }
    m_captured = false;
    if (++m_page >= m_sheet->PageCount()) {
        m_sheet->Close();
        return;
    }
    m_sheet->ShowPage(m_page);
    m_timer.StartOnce(m_settleMs);
}

void ScreenshotTour::Capture() {
    // Set even if saving fails, so a page is tried once and the tour goes on.
    m_captured = true;
    const std::string path = m_folder + "/page-" + std::to_string(m_page + 1) + ".png";
    if (!wxui::SaveScreenshot(*m_sheet, wxString::FromUTF8(path))) {
        std::fprintf(stderr, "netpages-host: cannot write %s\n", path.c_str());
        m_failed = true;
        return;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
}
