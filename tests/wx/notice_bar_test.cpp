// The bar above the tabs that tells the service's reason for a failed query or change: shown
// when the firewall switch is refused (the page itself says nothing), cleared when the same
// switch succeeds, the pages keeping their room meanwhile; and what it says of a failure.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>

#include "gui_input.h"
#include "module_sheet.h"
#include "resources/resource_ids.h"
#include "service/sim_backend.h"
#include "service_notice_watch.h"
#include "wxui/notice_bar.h"

namespace {

constexpr int kFirewallPage = 2;
constexpr const char* kPolkitDenial = "not authorized: zone change (firewalld asked polkit)";

// The simulated machine, refusing the first switch of the firewall to off.
class RefusesTheFirstSwitchOff : public service::Backend {
public:
    bool Open() override { return m_machine->Open(); }
    void Close() override { m_machine->Close(); }
    int Execute(const CommandRecord& record, CString& answer) override {
        // Only the first such command is refused. The flag is set before returning, so the same
        // command sent again reaches the simulated machine; all other commands go there from the
        // start.
        if (record.CommandName == CString(u"WINDOWSFIREWALLDISABLE") && !m_refused) {
            m_refused = true;
            answer = FromUtf8(std::string("ERROR: ") + kPolkitDenial);
            return 1;
        }
        return m_machine->Execute(record, answer);
    }

private:
    std::unique_ptr<service::Backend> m_machine = service::CreateSimBackend();
    bool m_refused = false;
};

class NoticeBarTest : public ModuleSheetTest {
protected:
    wxui::NoticeBar& Bar() const { return m_window->Notice(); }

    // Chooses the radio button, then presses the page's own OK, and pumps events so that the
    // answer can reach the page and the bar. The firewall page has to be active, since both
    // controls are looked up there.
    void SwitchFirewallOff() {
        gui::Click(Window(IDC_FIREWALL_DISABLE));
        gui::Click(Window(IDOK));
        gui::Pump(300);
    }
};

TEST_F(NoticeBarTest, ARefusedSwitchIsToldAboveTheTabsUntilTheSwitchSucceeds) {
    OpenSheet(std::make_unique<RefusesTheFirstSwitchOff>());
    ClickTab(kFirewallPage);
    EXPECT_FALSE(Bar().Telling());
    // Measured while the bar is hidden, as the baseline for both the growth and the return to the
    // old size.
    const wxSize window = m_window->GetClientSize();
    const wxSize pages = m_window->GetBookCtrl()->GetSize();

    SwitchFirewallOff();
    ASSERT_TRUE(Bar().Telling()) << "the page shows no message of its own";
    // The bar names the command in place of the answer's "ERROR: " prefix.
    EXPECT_EQ(Bar().Text(), wxString("WINDOWSFIREWALLDISABLE: ") + kPolkitDenial);
    EXPECT_TRUE(Bar().IsShownOnScreen());
    EXPECT_LT(Bar().GetPosition().y, m_window->GetBookCtrl()->GetPosition().y) << "above the tabs";
    EXPECT_EQ(m_window->GetBookCtrl()->GetSize(), pages) << "the window grew by the bar";
    // The height grows by exactly the bar's: with a bar of 30, a client area of 500 becomes 530
    // and the pages keep their size.
    EXPECT_EQ(m_window->GetClientSize().y, window.y + Bar().GetSize().y);
    EXPECT_TRUE(Model(IDC_FIREWALL_ENABLE).check) << "the radio went back to the state read";
    // The language is part of the file name, so runs in different languages keep separate
    // pictures; without the variable it is "notice-Chinese".
    const char* language = std::getenv("NETPAGES_TEST_LANGUAGE");
    SaveArtifact(std::string("notice-") + (language ? language : "Chinese"));

    // The same clicks again: this time the command gets through, which clears the bar and gives
    // its height back.
    SwitchFirewallOff();
    EXPECT_FALSE(Bar().Telling()) << "the same change succeeded";
    EXPECT_EQ(m_window->GetClientSize(), window);
    EXPECT_TRUE(Model(IDC_FIREWALL_DISABLE).check);
}

// The failure's last field decides the form. When false, the command's name goes before the
// message, and a machine that is not empty goes before both, set off by a dash. When true, the
// message stands alone even if a machine is given, as in the third case, whose message already
// starts with "admin@db1".
TEST(NoticeText, NamesTheCommandAndTheMachineWhenItIsAnother) {
    const struct {
        service::CommandFailure failure;
        const char* machine;
        const char* text;
    } cases[] = {
        {{1, "REGSETIP", "NetMask \"255.0.255.0\" is not a contiguous mask", false}, "",
         "REGSETIP: NetMask \"255.0.255.0\" is not a contiguous mask"},
        {{2, "WINDOWSFIREWALLDISABLE", kPolkitDenial, false}, "admin@db1",
         "admin@db1 \u2014 WINDOWSFIREWALLDISABLE: not authorized: zone change (firewalld asked polkit)"},
        {{3, "GETADAPTERCONFIGINFO", "admin@db1: ssh could not connect: Connection refused", true}, "admin@db1",
         "admin@db1: ssh could not connect: Connection refused"},
        {{4, "WINDOWSFIREWALLENABLE", "root through pkexec: not authorized to administer the network as root", true}, "",
         "root through pkexec: not authorized to administer the network as root"},
    };
    // Converted explicitly to UTF-8, so that the dash compares byte for byte whatever the locale.
    for (const auto& c : cases) EXPECT_EQ(NoticeText(c.failure, c.machine).ToStdString(wxConvUTF8), c.text);
}

}  // namespace
