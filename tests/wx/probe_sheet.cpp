/*
 * Shows the probe page in a real sheet window for each test, then waits for that window to go
 * before releasing the sheet.
 */
#include "probe_sheet.h"

#include "gui_input.h"

void ProbeSheetTest::SetUp() {
    m_page = new ProbePage;
    CPtrList pages;
    pages.AddTail(m_page);
    m_sheet = std::make_unique<afx::PropertySheet>(pages);
    m_window = new wxui::SheetWindow(*m_sheet, m_windows, "probe");
    m_window->Open();
    ASSERT_TRUE(gui::PumpUntil([this] { return m_window->IsShownOnScreen(); }));
    gui::Pump(200);
}

void ProbeSheetTest::TearDown() {
    if (m_window) m_window->Close(true);
    // Closing can leave the deletion to the event loop; the weak reference turns null once the
    // window is gone.
    gui::PumpUntil([this] { return !m_window; });
    m_sheet.reset();
}

wxWindow& ProbeSheetTest::AddressField(int id, int i) const { return gui::AddressField(Window(id), i); }

wxListCtrl& ProbeSheetTest::List() const { return static_cast<wxListCtrl&>(Window(ProbePage::kList)); }

std::vector<std::string> ProbeSheetTest::TakeEvents() {
    std::vector<std::string> events;
    // Swapping empties the page's record, so each event is returned once.
    events.swap(m_page->events);
    return events;
}
