// A command that takes long: the busy line beside Close names what the pages wait for within
// half a second, the window keeps painting meanwhile, and nothing else reaches the pages; the
// person cancels where the backend allows it (the command then fails, and the notice bar says
// so), and no Cancel is offered where it does not.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>
#include <thread>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "gui_input.h"
#include "module_sheet.h"
#include "resources/resource_ids.h"
#include "service/sim_backend.h"
#include "wxui/busy_line.h"
#include "wxui/notice_bar.h"
#include "wxui/page_view.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFirewallPage = 2;

std::unique_ptr<service::Backend> SimSwitchingOffSlowly(int milliseconds) {
    service::SimOptions options;
    options.scenarioText = std::string(service::DefaultScenarioText());
    options.scenarioText.insert(options.scenarioText.rfind("</scenario>"),
                                "<faults><fault command=\"WINDOWSFIREWALLDISABLE\" kind=\"delay\" delay=\"" +
                                    std::to_string(milliseconds) + "\"/></faults>\n");
    return service::CreateSimBackend(options);
}

// The simulated machine, switching the firewall off slowly on a wait nothing can cancel.
class SlowUncancellable : public service::Backend {
public:
    bool Open() override { return m_machine->Open(); }
    int Execute(const CommandRecord& record, CString& answer) override {
        if (record.CommandName == CString(u"WINDOWSFIREWALLDISABLE")) std::this_thread::sleep_for(std::chrono::milliseconds(900));
        return m_machine->Execute(record, answer);
    }

private:
    std::unique_ptr<service::Backend> m_machine = service::CreateSimBackend();
};

// Watches the window from inside the wait's own loop, where the test's code cannot run: when the
// busy line shows, whether the page repaints when asked to, and, if told to, presses Cancel as a
// person does once the line has shown for a while.
class WaitWatch {
public:
    WaitWatch(wxui::SheetWindow& sheet, wxWindow& page, bool pressCancel, std::function<void()> whileShown = {})
        : m_sheet(sheet), m_page(page), m_pressCancel(pressCancel), m_whileShown(std::move(whileShown)) {
        m_page.Bind(wxEVT_PAINT, &WaitWatch::OnPaint, this);
        m_tick.Bind(wxEVT_TIMER, &WaitWatch::OnTick, this);
        m_tick.Start(20);
    }
    ~WaitWatch() { m_page.Unbind(wxEVT_PAINT, &WaitWatch::OnPaint, this); }

    // The wait is measured from the click on this button.
    void Begin(wxWindow& button) {
        button.Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            m_start = Clock::now();
            event.Skip();
        });
    }
    int ShownAfterMs() const { return m_shownAfter; }
    int PaintsWhileWaiting() const { return m_paints; }
    bool CancelOffered() const { return m_cancelOffered; }
    bool PagesTookInput() const { return m_pagesEnabled; }
    wxString Text() const { return m_text; }

private:
    void OnPaint(wxPaintEvent& event) {
        if (m_sheet.Busy().Telling()) ++m_paints;
        event.Skip();
    }

    void OnTick(wxTimerEvent&) {
        wxui::BusyLine& busy = m_sheet.Busy();
        if (!busy.Telling()) return;
        const int since = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count());
        if (m_shownAfter < 0) {
            m_shownAfter = since;
            m_text = busy.Text();
            m_cancelOffered = busy.CancelButton() != nullptr;
        }
        m_pagesEnabled = m_pagesEnabled || m_sheet.GetBookCtrl()->IsEnabled();
        m_page.Refresh();
        if (m_whileShown && since > m_shownAfter + 200) std::exchange(m_whileShown, nullptr)();
        if (m_pressCancel && !m_pressed && since > m_shownAfter + 400 && busy.CancelButton()) {
            m_pressed = true;
            wxButton& cancel = *busy.CancelButton();
            wxUIActionSimulator person;
            person.MouseMove(cancel.GetScreenPosition() + cancel.GetSize() / 2);
            person.MouseClick();
        }
    }

    wxui::SheetWindow& m_sheet;
    wxWindow& m_page;
    bool m_pressCancel;
    std::function<void()> m_whileShown;
    wxTimer m_tick;
    Clock::time_point m_start = Clock::now();
    int m_shownAfter = -1;
    int m_paints = 0;
    bool m_cancelOffered = false;
    bool m_pagesEnabled = false;
    bool m_pressed = false;
    wxString m_text;
};

class BusyWaitTest : public ModuleSheetTest {
protected:
    // Switches the firewall off as a person does; returns how long the OK click took.
    std::chrono::milliseconds SwitchOff(WaitWatch& watch) {
        gui::Click(Window(IDC_FIREWALL_DISABLE));
        const Clock::time_point start = Clock::now();
        watch.Begin(Window(IDOK));
        gui::Click(Window(IDOK));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        gui::Pump(300);
        return took;
    }
    wxString ThisMachine() const {
        return std::getenv("NETPAGES_TEST_LANGUAGE") ? wxString::FromUTF8("Waiting for this machine…") : wxString::FromUTF8("正在等待本机…");
    }
};

TEST_F(BusyWaitTest, ALongCommandShowsTheBusyLineKeepsPaintingAndEndsWhenThePersonCancels) {
    OpenSheet(SimSwitchingOffSlowly(4000));
    ClickTab(kFirewallPage);
    EXPECT_FALSE(m_window->Busy().Telling());
    const char* language = std::getenv("NETPAGES_TEST_LANGUAGE");
    WaitWatch watch(*m_window, m_window->View(kFirewallPage), true,
                    [&] { SaveArtifact(std::string("busy-") + (language ? language : "Chinese")); });
    const std::chrono::milliseconds took = SwitchOff(watch);

    EXPECT_GE(watch.ShownAfterMs(), 250) << "a quick answer shows nothing";
    EXPECT_LE(watch.ShownAfterMs(), 500);
    EXPECT_EQ(watch.Text(), ThisMachine());
    EXPECT_TRUE(watch.CancelOffered());
    EXPECT_GE(watch.PaintsWhileWaiting(), 3) << "the window kept painting";
    EXPECT_FALSE(watch.PagesTookInput());
    EXPECT_LT(took, std::chrono::milliseconds(3000)) << "cancelled before the answer";
    EXPECT_FALSE(m_window->Busy().Telling());
    EXPECT_TRUE(m_window->GetBookCtrl()->IsEnabled());
    // The command failed: the firewall stays on, the page shows the state read, the bar says why.
    EXPECT_TRUE(Model(IDC_FIREWALL_ENABLE).check);
    EXPECT_TRUE(m_window->Notice().Telling());
    EXPECT_EQ(m_window->Notice().Text(), "WINDOWSFIREWALLDISABLE: the wait for the answer was cancelled");
}

TEST_F(BusyWaitTest, AWaitThatCannotBeCancelledOffersNoCancelAndTheWindowStaysOpen) {
    OpenSheet(std::make_unique<SlowUncancellable>());
    ClickTab(kFirewallPage);
    WaitWatch watch(*m_window, m_window->View(kFirewallPage), false);
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_window->Busy().Telling()) m_window->Close();  // as the window manager's close box
    });
    escape.Start(100);
    SwitchOff(watch);
    escape.Stop();

    EXPECT_GE(watch.ShownAfterMs(), 250);
    EXPECT_FALSE(watch.CancelOffered());
    ASSERT_TRUE(m_window) << "closing waits for the command";
    EXPECT_TRUE(m_window->IsShown());
    EXPECT_TRUE(Model(IDC_FIREWALL_DISABLE).check) << "the slow command was made";
    EXPECT_FALSE(m_window->Notice().Telling());
}

}  // namespace
