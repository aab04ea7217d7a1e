// The module's pages in the host's sheet window, driven by real input, on the script backend and
// on the simulated machine; each step is checked through the records the service received or
// the state the model shows. Each page's picture is kept as a test artifact.
#include <gmock/gmock.h>

#include <wx/bookctrl.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "dialog_answer.h"
#include "gui_input.h"
#include "module_sheet.h"
#include "product_identity.h"
#include "resources/resource_ids.h"
#include "service/change_confirmation.h"
#include "service/script_backend.h"
#include "service/sim_backend.h"
#include "wxui/page_view.h"

using testing::Contains;
using testing::Not;

namespace {

// Page numbers here count from 0, as ClickTab and ActivePage use them, so 2 is the third tab.
// Artifact names and failure texts count from 1: this page's picture is "sheet-page-3".
constexpr int kFirewallPage = 2;

// Each test gets a new simulated machine, so the exceptions one test adds or deletes do not reach
// the next.
std::unique_ptr<service::Backend> SimulatedMachine() { return service::CreateSimBackend(); }

// Two adapters, each with what the page shows of it.
std::unique_ptr<service::Backend> TwoAdapters() {
    // The adapters are a flat run of elements, each set starting with its Index. The detail
    // answers after them name no adapter and so serve both; the MAC address is what tells the test
    // which adapter the page shows.
    auto script = std::make_unique<service::ScriptBackend>();
    script->Enqueue("GETADAPTERCONFIGINFO",
                    u"<AdapterConfigInfo>"
                    u"<Index>2</Index><Name>eth0</Name><Desc>First adapter</Desc><MAC>52:54:00:00:00:01</MAC>"
                    u"<Status>Connected</Status><IP>192.0.2.10</IP><Mask>255.255.255.0</Mask><Gateway>192.0.2.1</Gateway><DNS>192.0.2.53</DNS>"
                    u"<Index>3</Index><Name>eth1</Name><Desc>Second adapter</Desc><MAC>52:54:00:00:00:02</MAC>"
                    u"<Status>Connected</Status><IP>198.51.100.7</IP><Mask>255.255.255.0</Mask><Gateway>198.51.100.1</Gateway><DNS>198.51.100.53</DNS>"
                    u"</AdapterConfigInfo>",
                    0, true);
    script->Enqueue("GETDNSINFO", u"<DNSInfo><PreferedDNS>192.0.2.53</PreferedDNS><AlternateDNS></AlternateDNS></DNSInfo>", 0, true);
    script->Enqueue("GETDHCPINFO",
                    u"<DhcpInfo><DhcpServer>192.0.2.1</DhcpServer><LeaseObtainedTime>2024-01-01 08:00:00</LeaseObtainedTime>"
                    u"<LeaseTerminatesTime>2024-01-02 08:00:00</LeaseTerminatesTime></DhcpInfo>",
                    0, true);
    script->Enqueue("GETCONNINFO", u"<ConnInfo><ConnTime>60</ConnTime><BandWidth>1000000000</BandWidth><FireWalled>1</FireWalled></ConnInfo>", 0, true);
    return script;
}

// A test opens the sheet on one of the backends above and sends mouse and keyboard input to what
// Window() finds. Model() is the state the page's own code works on, and Window() the wx control
// that shows it, so a test can check that the input reached both. A bare TakeCommands() throws
// away the commands recorded so far, so that a later check sees what the next step caused.
class SheetTest : public ModuleSheetTest {};

TEST_F(SheetTest, TheTabsAreThePagesOfTheModuleAndEachOpensOnFirstShow) {
    OpenSheet(SimulatedMachine());
    wxBookCtrlBase& book = *m_window->GetBookCtrl();
    ASSERT_EQ(book.GetPageCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        const PROPSHEETPAGE& descriptor = m_window->View(i).Page().m_psp;
        EXPECT_EQ(book.GetPageText(i), wxString::FromUTF8(ToUtf8(CString(descriptor.pszTitle))));
        EXPECT_GE(book.GetPageImage(i), 0) << "tab " << i;
        EXPECT_EQ(m_window->View(i).Page().HasWindow() != FALSE, i == 0);
    }
    ASSERT_TRUE(m_window->FindWindow(wxID_HELP)) << "the host's manual";
    for (const int button : {wxID_CLOSE, wxID_HELP})
        EXPECT_EQ(m_window->FindWindow(button)->GetFont(), m_window->View(0).DialogFont()) << "one font across the window";
    SaveArtifact("sheet-page-1");

    ClickTab(1);
    EXPECT_EQ(m_window->ActivePage(), 1);
    EXPECT_THAT(TakeCommands(), Contains("INITNETMONITOR"));
    ASSERT_TRUE(gui::PumpUntil([this] { return !Model(IDC_MONITOR_CONNECTION_LIST).rows.empty(); }));
    SaveArtifact("sheet-page-2");

    ClickTab(kFirewallPage);
    EXPECT_EQ(m_window->ActivePage(), kFirewallPage);
    EXPECT_THAT(TakeCommands(), Contains("WINDOWSFIREWALLGETEXCEPTION"));
    SaveArtifact("sheet-page-3");
}

TEST_F(SheetTest, TheWindowIsNamedAfterTheFirstPageAndCarriesItsIcon) {
    OpenSheet(SimulatedMachine());
    ShowProductIdentity(*m_window);
    EXPECT_EQ(m_window->GetTitle(), m_window->GetBookCtrl()->GetPageText(0));
    // Without this, an empty title and an empty tab text would pass the comparison above.
    EXPECT_FALSE(m_window->GetTitle().empty());
    const wxIconBundle& icons = m_window->GetIcons();
    // GetIconOfExactSize does not fall back to another size, so a missing 32 px icon fails here
    // even though the bundle has 16 and 48.
    for (const int size : {16, 32, 48}) EXPECT_EQ(icons.GetIconOfExactSize(size).GetWidth(), size) << size;
}

TEST_F(SheetTest, ChoosingAnAdapterShowsItAndQueriesItsDetails) {
    OpenSheet(TwoAdapters());
    auto& mac = static_cast<wxTextCtrl&>(Window(IDC_IPCONFIG_MAC_ADDRESS));
    EXPECT_EQ(mac.GetValue(), "52:54:00:00:00:01");
    // Drops what opening the sheet sent, so that a GETDHCPINFO found below comes from the new
    // choice.
    TakeCommands();
    gui::Click(Window(IDC_IPCONFIG_ADAPTER_LIST));  // the list drops down
    // The popup needs time to open before it can take the keys. Down then moves from the first
    // adapter to the second, and Return takes it.
    gui::Pump(300);
    gui::Press(WXK_DOWN);
    gui::Press(WXK_RETURN);
    ASSERT_TRUE(gui::PumpUntil([this] { return !Sent("GETDHCPINFO").empty(); }));
    EXPECT_EQ(Model(IDC_IPCONFIG_ADAPTER_LIST).curSel, 1);
    EXPECT_EQ(mac.GetValue(), "52:54:00:00:00:02");
    // Parameters carry a type mark before each value, SZ** for text and DW** for a number, with %%
    // between them. The 3 expected for GETCONNINFO is the adapter's Index from the script, not its
    // row, which is 1. Both front() calls need their record to exist already: the wait above
    // covers GETDHCPINFO, so GETCONNINFO has to be sent by the time that wait ends.
    EXPECT_EQ(ToUtf8(Sent("GETDHCPINFO").front().ParamText), "SZ**eth1");
    EXPECT_EQ(ToUtf8(Sent("GETCONNINFO").front().ParamText), "SZ**eth1%%DW**3");
}

TEST_F(SheetTest, EditModeTakesATypedAddressAndRefusesLoopback) {
    OpenSheet(SimulatedMachine());
    // IDOK and IDCANCEL given to Window() and Model() are the page's own buttons. The sheet's OK
    // and Cancel are reached through m_window->FindWindow(wxID_OK) and its like.
    gui::Click(Window(IDOK));  // Modify
    ASSERT_TRUE(Model(IDCANCEL).enabled && Model(IDCANCEL).visible);
    // A click toggles the box, so it is made only when automatic addressing is on; the address
    // fields have to be enabled for typing.
    if (Model(IDC_IPCONFIG_AUTO_IP).check == BST_CHECKED) gui::Click(Window(IDC_IPCONFIG_AUTO_IP));
    ASSERT_TRUE(Window(IDC_IPCONFIG_IP_ADDRESS).IsEnabled());

    // Set up before the typing, because the message box is modal: whoever answers it must already
    // be waiting when it opens.
    DialogAnswer person(m_windows, wxID_OK, 300);
    gui::Click(gui::AddressField(Window(IDC_IPCONFIG_IP_ADDRESS), 0));
    // No Tab follows: the three digits alone bring up the message.
    gui::Type("127");
    ASSERT_TRUE(gui::PumpUntil([&] { return person.Done(); }));
    EXPECT_FALSE(person.Message().empty());
    // The refused 127 has become 1, and the mask stays blank until the user moves on.
    EXPECT_EQ(Model(IDC_IPCONFIG_IP_ADDRESS).fields[0], 1);
    EXPECT_TRUE(Model(IDC_IPCONFIG_SUBNET_MASK).IsBlankAddress());
    wxWindow* firstField = &gui::AddressField(Window(IDC_IPCONFIG_IP_ADDRESS), 0);
    // Focus has to be back in the first field once the box has closed, because the next text is
    // typed without another click.
    EXPECT_TRUE(gui::PumpUntil([&] { return wxWindow::FindFocus() == firstField; }));

    // Nothing is erased first, so the typing must replace the 1; if it were added to it, the first
    // field could not end up as 192. The dots lead from field to field.
    gui::Type("192.0.2.150");
    gui::Press(WXK_TAB);
    EXPECT_EQ(Model(IDC_IPCONFIG_IP_ADDRESS).fields, (std::array<int, 4>{192, 0, 2, 150}));
    EXPECT_EQ(Model(IDC_IPCONFIG_SUBNET_MASK).fields, (std::array<int, 4>{255, 255, 255, 0}));
    SaveArtifact("edit-mode");

    gui::Click(Window(IDCANCEL));
    EXPECT_FALSE(Model(IDCANCEL).visible);
}

// Tab from the 1 the page put in place of 127: the field reports itself though unchanged, and the
// page proposes the mask, as it does for the headless input.
TEST_F(SheetTest, TabbingOnFromTheReplacedLoopbackNumberProposesAMask) {
    OpenSheet(SimulatedMachine());
    gui::Click(Window(IDOK));  // Modify
    if (Model(IDC_IPCONFIG_AUTO_IP).check == BST_CHECKED) gui::Click(Window(IDC_IPCONFIG_AUTO_IP));
    ASSERT_TRUE(Model(IDC_IPCONFIG_SUBNET_MASK).IsBlankAddress());

    DialogAnswer person(m_windows, wxID_OK, 200);
    gui::Click(gui::AddressField(Window(IDC_IPCONFIG_IP_ADDRESS), 0));
    gui::Type("127");
    ASSERT_TRUE(gui::PumpUntil([&] { return person.Done(); }));
    wxWindow* firstField = &gui::AddressField(Window(IDC_IPCONFIG_IP_ADDRESS), 0);
    // Tab acts on the window that has the focus, so it must not be pressed before the focus has
    // returned from the message box.
    ASSERT_TRUE(gui::PumpUntil([&] { return wxWindow::FindFocus() == firstField; }));
    // Shows that the mask is still blank just before Tab, so the one found afterwards is due to
    // that key.
    ASSERT_TRUE(Model(IDC_IPCONFIG_SUBNET_MASK).IsBlankAddress());

    gui::Press(WXK_TAB);
    EXPECT_TRUE(gui::PumpUntil([this] { return !Model(IDC_IPCONFIG_SUBNET_MASK).IsBlankAddress(); }));
    EXPECT_EQ(Model(IDC_IPCONFIG_IP_ADDRESS).fields[0], 1);
    EXPECT_EQ(Model(IDC_IPCONFIG_SUBNET_MASK).fields, (std::array<int, 4>{255, 0, 0, 0}));
}

TEST_F(SheetTest, AnExceptionsCheckBoxAndANewPortReachTheFirewall) {
    OpenSheet(SimulatedMachine());
    ClickTab(kFirewallPage);
    auto& list = static_cast<wxListCtrl&>(Window(IDC_FIREWALL_EXCEPTION_LIST));
    ASSERT_GT(list.GetItemCount(), 0);
    // The starting state is remembered rather than assumed, so the test holds whether the first
    // exception is on or off.
    const bool wasChecked = Model(IDC_FIREWALL_EXCEPTION_LIST).rows[0].checked;
    gui::ClickRowBox(list, 0);
    EXPECT_NE(Model(IDC_FIREWALL_EXCEPTION_LIST).rows[0].checked, wasChecked);
    ASSERT_TRUE(Window(IDC_FIREWALL_EXCEPTIONS_OK).IsEnabled());
    TakeCommands();
    gui::Click(Window(IDC_FIREWALL_EXCEPTIONS_OK));
    // The first row may be a program or a port, and each kind has its own command for switching
    // it.
    EXPECT_THAT(TakeCommands(), Contains(testing::AnyOf("WINDOWSFIREWALLAPPENABLE", "WINDOWSFIREWALLPORTENABLE")));

    // The count before the addition is also the index of the new row, since it is appended: with 5
    // rows, the new one is row 5.
    const int rows = list.GetItemCount();
    gui::Click(Window(IDC_FIREWALL_PORT_NAME));
    gui::Type("Game server");
    gui::Click(Window(IDC_FIREWALL_PORT_NUMBER));
    gui::Type("4711");
    gui::Click(Window(IDC_FIREWALL_UDP));
    gui::Click(Window(IDC_FIREWALL_ADD_PORT));
    // The port is sent by the Add button itself, without the page's OK. Exactly one record is
    // required, which also makes front() valid on the next line.
    ASSERT_EQ(Sent("WINDOWSFIREWALLPORTADD").size(), 1u);
    EXPECT_THAT(ToUtf8(Sent("WINDOWSFIREWALLPORTADD").front().ParamText), testing::HasSubstr("4711"));
    ASSERT_EQ(list.GetItemCount(), rows + 1);
    EXPECT_EQ(list.GetItemText(rows, 0), "Game server");
    EXPECT_EQ(list.GetItemText(rows, 1), "4711 (UDP)");
    // The new row is selected and scrolled into view.
    EXPECT_EQ(list.GetItemState(rows, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_LE(list.GetTopItem(), rows);
    SaveArtifact("port-added");
}

TEST_F(SheetTest, DeletingAnExceptionAsksFirst) {
    OpenSheet(SimulatedMachine());
    ClickTab(kFirewallPage);
    auto& list = static_cast<wxListCtrl&>(Window(IDC_FIREWALL_EXCEPTION_LIST));
    // Clicking the text selects the row, which is what Delete works on; ClickRowBox would aim at
    // the check box instead.
    gui::ClickRowText(list, 0);
    ASSERT_TRUE(Model(IDC_FIREWALL_EXCEPTION_LIST).rows[0].selected);
    TakeCommands();
    // Cancel has to come first: it leaves the exception in place for the OK round, which removes
    // it.
    for (const int button : {wxID_CANCEL, wxID_OK}) {
        DialogAnswer person(m_windows, button, 200);
        gui::Click(Window(IDC_FIREWALL_DELETE));
        ASSERT_TRUE(gui::PumpUntil([&] { return person.Done(); }));
        // Cancel has the focus in both rounds, so an unthinking Enter deletes nothing.
        EXPECT_EQ(person.FocusedButton(), wxID_CANCEL);
        const std::vector<std::string> sent = TakeCommands();
        // Counts both kinds of removal, as the row may be a program or a port. Cancel must give 0
        // and OK exactly 1, so a command sent twice fails too.
        const bool removed = std::count_if(sent.begin(), sent.end(), [](const std::string& name) {
                                 return name == "WINDOWSFIREWALLAPPREMOVE" || name == "WINDOWSFIREWALLPORTREMOVE";
                             }) == 1;
        EXPECT_EQ(removed, button == wxID_OK);
        // Selects the row again after the refusal, so that the OK round starts from the same state
        // as the first.
        if (button == wxID_CANCEL) gui::ClickRowText(list, 0);
    }
}

// The Delete key on the list asks about the row the person chose, and removes it.
TEST_F(SheetTest, TheDeleteKeyOnTheListDeletesTheChosenException) {
    OpenSheet(SimulatedMachine());
    ClickTab(kFirewallPage);
    auto& list = static_cast<wxListCtrl&>(Window(IDC_FIREWALL_EXCEPTION_LIST));
    gui::ClickRowText(list, 1);
    const std::string detail = ToUtf8(Model(IDC_FIREWALL_EXCEPTION_LIST).rows[1].cells[1]);
    TakeCommands();
    DialogAnswer person(m_windows, wxID_OK, 200);
    gui::Press(WXK_DELETE);
    ASSERT_TRUE(gui::PumpUntil([&] { return person.Done(); }));
    EXPECT_THAT(person.Message().utf8_string(), testing::HasSubstr(detail));
    ASSERT_EQ(Sent("WINDOWSFIREWALLAPPREMOVE").size(), 1u);
    EXPECT_EQ(ToUtf8(Sent("WINDOWSFIREWALLAPPREMOVE").front().ParamText), "SZ**" + detail);
}

TEST_F(SheetTest, ClosingTheSheetDestroysThePagesAndClosesTheMonitor) {
    OpenSheet(SimulatedMachine());
    ClickTab(1);
    TakeCommands();
    gui::Click(*m_window->FindWindow(wxID_CLOSE));
    ASSERT_TRUE(gui::PumpUntil([this] { return !m_window; }));
    EXPECT_THAT(TakeCommands(), Contains("CLOSENETMONITOR"));
}

// The page's retry re-reads the adapter list, which rebuilds the combo box that has the focus;
// Escape still closes the sheet as in a desktop dialog.
TEST_F(SheetTest, EscapeClosesTheSheetAfterTheAdapterListWasReadAgain) {
    OpenSheet(SimulatedMachine());
    gui::Click(Window(IDC_IPCONFIG_ADAPTER_LIST));
    gui::Pump(300);
    gui::Press(WXK_DOWN);
    gui::Press(WXK_DOWN);
    gui::Press(WXK_RETURN);
    // Two steps down from entry 0 give entry 2, so the simulated machine must offer at least
    // three.
    ASSERT_TRUE(gui::PumpUntil([this] { return Model(IDC_IPCONFIG_ADAPTER_LIST).curSel == 2; }));
    TakeCommands();
    // The page sends this request by itself some time after the choice, hence the longer limit.
    // The records were cleared just before, so the adapter list read at opening cannot end the
    // wait.
    ASSERT_TRUE(gui::PumpUntil([this] { return !Sent("GETADAPTERCONFIGINFO").empty(); }, 8000)) << "the retry came";
    // Leaves time for the answer to rebuild the combo box before Escape is pressed.
    gui::Pump(500);
    gui::Press(WXK_ESCAPE);
    EXPECT_TRUE(gui::PumpUntil([this] { return !m_window; }));
}

// The ways a person closes the window: its Close button, Escape, Ctrl+W (with the focus in the
// page) and the window manager's close box (the same close event as Close()).
enum class CloseWay { Button, Escape, CtrlW, WindowManager };

const char* NameOf(CloseWay way) {
    switch (way) {
    case CloseWay::Button: return "the Close button";
    case CloseWay::Escape: return "Escape";
    case CloseWay::CtrlW: return "Ctrl+W";
    case CloseWay::WindowManager: return "the window manager";
    }
    return "";
}

class SheetClosingTest : public ModuleSheetTest {
protected:
    void CloseBy(CloseWay way) {
        switch (way) {
        case CloseWay::Button: gui::Click(*m_window->FindWindow(wxID_CLOSE)); break;
        case CloseWay::Escape: gui::Press(WXK_ESCAPE); break;
        case CloseWay::CtrlW: gui::Press('W', wxMOD_CONTROL); break;
        case CloseWay::WindowManager: m_window->Close(); break;
        }
    }

    // Edit mode with an address typed into the first page, the focus still in its last field.
    void TypeAnAddress() {
        gui::Click(Window(IDOK));  // Modify
        if (Model(IDC_IPCONFIG_AUTO_IP).check == BST_CHECKED) gui::Click(Window(IDC_IPCONFIG_AUTO_IP));
        gui::Click(gui::AddressField(Window(IDC_IPCONFIG_IP_ADDRESS), 0));
        gui::Type("198.51.100.44");
        gui::Pump(200);
        ASSERT_TRUE(Model(IDCANCEL).enabled);
        TakeCommands();
    }

    bool SentTheAddress() const {
        const std::vector<CommandRecord> sent = Sent("REGSETIP");
        return sent.size() == 1 && ToUtf8(sent.front().ParamText).find("<IP>198.51.100.44</IP>") != std::string::npos;
    }
};

TEST_F(SheetClosingTest, TheSheetHasOneCloseButtonInThePagesLanguage) {
    OpenSheet(SimulatedMachine());
    EXPECT_FALSE(m_window->FindWindow(wxID_OK));
    EXPECT_FALSE(m_window->FindWindow(wxID_CANCEL));
    ASSERT_TRUE(m_window->FindWindow(wxID_CLOSE));
    EXPECT_EQ(m_window->FindWindow(wxID_CLOSE)->GetLabel(), wxString::FromUTF8("关闭"));
}

// Every way of closing: at once when no page holds a change; else the question, whose go back
// keeps the window and what was typed, whose discard closes it sending nothing, and whose apply
// presses the page's OK with the address typed (its last field never left) before closing.
TEST_F(SheetClosingTest, EveryWayOfClosingAsksAboutAnUnappliedChangeFirst) {
    for (const CloseWay way : {CloseWay::Button, CloseWay::Escape, CloseWay::CtrlW, CloseWay::WindowManager}) {
        const std::string how = NameOf(way);
        OpenSheet(SimulatedMachine());
        ClickTab(kFirewallPage);
        ClickTab(0);
        CloseBy(way);
        EXPECT_TRUE(gui::PumpUntil([this] { return !m_window; })) << how << ": nothing pending closes at once";
        CloseSheet();

        OpenSheet(SimulatedMachine());
        TypeAnAddress();
        {
            DialogAnswer person(m_windows, wxID_CANCEL, 200);
            CloseBy(way);
            ASSERT_TRUE(gui::PumpUntil([&] { return person.Done(); })) << how;
            EXPECT_EQ(person.FocusedButton(), wxID_YES) << how << ": apply is the default";
            EXPECT_THAT(person.Message().utf8_string(), testing::HasSubstr("网络配置")) << how;
        }
        gui::Pump(300);
        ASSERT_TRUE(m_window) << how << ": going back keeps the window";
        EXPECT_TRUE(Model(IDCANCEL).enabled) << how;
        EXPECT_EQ(Model(IDC_IPCONFIG_IP_ADDRESS).fields, (std::array<int, 4>{198, 51, 100, 44})) << how;

        const int answer = way == CloseWay::Escape ? wxID_YES : wxID_NO;
        DialogAnswer person(m_windows, answer, 200);
        // The question after the change applied here is not asked: under Xvfb the countdown
        // dialog shown right after this box's click takes no simulated click (it does after a key,
        // SheetTest.EnterPresses...), which is still to be looked into.
        service::InstallChangeConfirmation({});
        if (way != CloseWay::Button) gui::Click(gui::AddressField(Window(IDC_IPCONFIG_IP_ADDRESS), 3));
        CloseBy(way);
        ASSERT_TRUE(gui::PumpUntil([&] { return person.Done() && !m_window; })) << how;
        EXPECT_EQ(SentTheAddress(), answer == wxID_YES) << how;
        CloseSheet();
    }
}

// Escape in a dialog closes that dialog only (here the question before deleting an exception).
TEST_F(SheetClosingTest, EscapeInADialogClosesTheDialogOnly) {
    OpenSheet(SimulatedMachine());
    ClickTab(kFirewallPage);
    gui::ClickRowText(static_cast<wxListCtrl&>(Window(IDC_FIREWALL_EXCEPTION_LIST)), 0);
    TakeCommands();
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [](wxTimerEvent&) { gui::Press(WXK_ESCAPE); });
    escape.StartOnce(600);
    gui::Click(Window(IDC_FIREWALL_DELETE));
    gui::Pump(500);
    EXPECT_FALSE(m_windows.OpenDialog());
    EXPECT_TRUE(m_window) << "the sheet stays";
    EXPECT_TRUE(Sent("WINDOWSFIREWALLAPPREMOVE").empty() && Sent("WINDOWSFIREWALLPORTREMOVE").empty());
}

// Enter presses the page's button for the control with the focus (the button its line ends with,
// else its group's default button) and never closes the sheet; a focused push button takes it.
TEST_F(SheetTest, EnterPressesThePagesButtonForTheFocusedControlAndNeverClosesTheSheet) {
    OpenSheet(SimulatedMachine());
    ClickTab(kFirewallPage);
    auto& list = static_cast<wxListCtrl&>(Window(IDC_FIREWALL_EXCEPTION_LIST));
    gui::Click(Window(IDC_FIREWALL_PORT_NAME));
    gui::Type("Game server");
    gui::Click(Window(IDC_FIREWALL_PORT_NUMBER));
    gui::Type("4711");
    TakeCommands();
    gui::Press(WXK_RETURN);
    ASSERT_TRUE(gui::PumpUntil([this] { return !Sent("WINDOWSFIREWALLPORTADD").empty(); })) << "Add port";

    gui::ClickRowBox(list, list.GetItemCount() - 1);  // the new row, scrolled into view
    ASSERT_TRUE(Model(IDC_FIREWALL_EXCEPTIONS_OK).enabled);
    TakeCommands();
    gui::Press(WXK_RETURN);
    EXPECT_TRUE(gui::PumpUntil([this] { return !Model(IDC_FIREWALL_EXCEPTIONS_OK).enabled; })) << "the list's OK";
    EXPECT_THAT(TakeCommands(), Contains(testing::AnyOf("WINDOWSFIREWALLAPPENABLE", "WINDOWSFIREWALLPORTENABLE")));
    gui::Press(WXK_RETURN);  // nothing to apply: its OK is disabled
    gui::Pump(300);
    ASSERT_TRUE(m_window);

    ClickTab(1);
    gui::ClickRowText(static_cast<wxListCtrl&>(Window(IDC_MONITOR_CONNECTION_LIST)), 0);
    gui::Press(WXK_RETURN);  // the monitor page has no button for it
    gui::Pump(300);
    ASSERT_TRUE(m_window);

    ClickTab(0);
    gui::Click(Window(IDOK));  // Modify
    if (Model(IDC_IPCONFIG_AUTO_IP).check == BST_CHECKED) gui::Click(Window(IDC_IPCONFIG_AUTO_IP));
    gui::Click(gui::AddressField(Window(IDC_IPCONFIG_IP_ADDRESS), 0));
    gui::Type("198.51.100.44");
    TakeCommands();
    {
        // The question after the change: Keep pressed; Revert is the default, so Enter would revert.
        DialogAnswer person(m_windows, wxID_OK, 200);
        gui::Press(WXK_RETURN);
        ASSERT_TRUE(gui::PumpUntil([&] { return person.Done(); })) << "the question to keep the change";
        EXPECT_EQ(person.FocusedButton(), wxID_CANCEL);
        EXPECT_EQ(person.ButtonLabel(wxID_OK), wxString::FromUTF8("保留"));
        EXPECT_EQ(person.ButtonLabel(wxID_CANCEL), wxString::FromUTF8("恢复"));
    }
    ASSERT_TRUE(gui::PumpUntil([this] { return !Sent("SETNETWORKPARM").empty(); })) << "edit mode's OK";
    EXPECT_FALSE(Sent("CONFIRMCHANGE").empty()) << "kept";
    EXPECT_THAT(ToUtf8(Sent("REGSETIP").front().ParamText), testing::HasSubstr("<IP>198.51.100.44</IP>"));
    EXPECT_TRUE(gui::PumpUntil([this] { return !Model(IDCANCEL).visible; })) << "view mode again";

    // The page's own button with the focus: Enter presses it (here: Modify, into edit mode).
    Window(IDOK).SetFocus();
    ASSERT_TRUE(gui::PumpUntil([this] { return wxWindow::FindFocus() == &Window(IDOK); }));
    gui::Press(WXK_RETURN);
    EXPECT_TRUE(gui::PumpUntil([this] { return m_window && Model(IDCANCEL).visible; })) << "edit mode, the sheet open";
}

// Alt and a letter a label marks moves the keyboard focus to the control it names, on each page,
// from wherever the focus was; the model knows it too.
TEST_F(SheetTest, AltAndAMarkedLetterMovesTheFocusToTheLabelledControl) {
    const struct {
        int page;
        int from;
        int letter;
        int to;
    } cases[] = {
        {1, IDC_MONITOR_CONNECTION_LIST, 'a', IDC_MONITOR_ADAPTER_LIST},
        {kFirewallPage, IDC_FIREWALL_EXCEPTION_LIST, 'n', IDC_FIREWALL_PORT_NAME},
        // In edit mode, where the network page's boxes take input: the box is clicked.
        {0, IDC_IPCONFIG_ADAPTER_LIST, 'o', IDC_IPCONFIG_AUTO_IP},
    };
    OpenSheet(SimulatedMachine());
    for (const auto& c : cases) {
        const std::string which = "page " + std::to_string(c.page + 1) + ", Alt+" + static_cast<char>(c.letter);
        ClickTab(c.page);
        if (c.page == 0) {
            gui::Click(Window(IDOK));  // Modify
            ASSERT_TRUE(gui::PumpUntil([this] { return Model(IDCANCEL).visible; })) << which;
        }
        wxWindow& from = Window(c.from);
        from.SetFocus();
        ASSERT_TRUE(gui::PumpUntil([&from] { return wxWindow::FindFocus() == &from; })) << which;
        gui::Press(c.letter, wxMOD_ALT);
        wxWindow& target = Window(c.to);
        EXPECT_TRUE(gui::PumpUntil([&target] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == &target || target.IsDescendant(focus));
        })) << which;
        EXPECT_EQ(ActivePage().Dialog()->FocusId(), c.to) << which;
    }
}

}  // namespace
