// A sheet window with the probe page alone, on the wx window system, for the tests of the
// control views and of the window system's timers and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <wx/listctrl.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "afx/property_sheet.h"
#include "probe_page.h"
#include "wxui/page_view.h"
#include "wxui/sheet_window.h"
#include "dialog_answer.h"
#include "wxui/wx_window_system.h"

class ProbeSheetTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ProbePage& Page() const { return *m_page; }
    afx::Control& Model(int id) const { return *m_page->Dialog()->Find(id); }
    wxWindow& Window(int id) const { return *m_window->View(0).ControlWindow(id); }
    // Field i of an IP address control.
    wxWindow& AddressField(int id, int i) const;
    wxListCtrl& List() const;
    // The events the page received since the last call.
    std::vector<std::string> TakeEvents();

    wxui::WxWindowSystem m_windows;
    wxWeakRef<wxui::SheetWindow> m_window;
    UnexpectedDialogGuard m_dialogGuard{m_windows};

private:
    ProbeResources m_resources;
    ProbePage* m_page = nullptr;
    std::unique_ptr<afx::PropertySheet> m_sheet;
};
