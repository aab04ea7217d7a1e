// The exception list: filled from the firewall's answer, check-box clicks recorded and sent
// together with the group's OK, or dropped with its Cancel.
#include "firewall_fixture.h"

namespace {

using ExceptionListTest = FirewallPageTest;

// One program as the answer lists it: four sibling elements with no element around them. The texts
// go in unescaped, so a "<" or "&" in an argument would break the XML.
std::string App(const std::string& path, const std::string& scope, const std::string& action, const std::string& name) {
    return "<Path>" + path + "</Path><Scope>" + scope + "</Scope><Action>" + action + "</Action><Name>" + name + "</Name>";
}

// As App, with number and protocol in place of the path. The page joins those two into the detail
// cell, so "22" and "TCP" show as "22 (TCP)".
std::string Port(const std::string& number, const std::string& protocol, const std::string& scope,
                 const std::string& action, const std::string& name) {
    return "<Port>" + number + "</Port><Protocol>" + protocol + "</Protocol><Scope>" + scope + "</Scope><Action>" +
           action + "</Action><Name>" + name + "</Name>";
}

// Rows follow the answer, programs before ports, and each adds an image of its own, so three rows
// make three images. Filling the list counts as no change, which leaves OK and Cancel disabled.
TEST_F(ExceptionListTest, ProgramsComeFirstThenPortsEachWithItsIcon) {
    Show();
    ASSERT_EQ(RowCount(), 3);
    EXPECT_EQ(Row(0), (RowView{"Browser", "/opt/example/browser", "任意", true, 0, 0, "icon 13040"}));
    EXPECT_EQ(Row(1), (RowView{"Tool", "\\\\server\\share\\tool.exe", "子网", false, 0, 1, "icon 13045"}));
    EXPECT_EQ(Row(2), (RowView{"QUIC", "443 (UDP)", "任意", true, 1, 2, "icon 13044"}));
    EXPECT_EQ(List().smallImages->GetImageCount(), 3);
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_CANCEL));
    // Drawing held back during the fill must be released again; a count above 0 would leave the
    // list frozen.
    EXPECT_EQ(List().redrawSuspended, 0);
}

// Without programs the first port takes both row 0 and image 0.
TEST_F(ExceptionListTest, PortsAloneStartAtRowZero) {
    Show("1", "<Exceptions><Ports>" + Port("22", "TCP", "*", "Enabled", "Secure shell") + "</Ports></Exceptions>");
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Row(0), (RowView{"Secure shell", "22 (TCP)", "任意", true, 1, 0, "icon 13044"}));
}

// Scope and action are compared as whole words without regard to case. A trailing blank is enough
// to miss: "* " is shown as it stands and "enabled " leaves the box unchecked. An unknown scope,
// such as an address range, is shown unchanged.
TEST_F(ExceptionListTest, ScopeWordsAndActionsReadTheSameForProgramsAndPorts) {
    struct Case { std::string scope, action, shownScope; bool checked; };
    const Case cases[] = {
        {"*", "Enabled", "任意", true},
        {"localsubnet", "ENABLED", "子网", true},
        {"LocalSubNet", "Disabled", "子网", false},
        {"192.0.2.0/255.255.255.0", "", "192.0.2.0/255.255.255.0", false},
        {"* ", "enabled ", "* ", false},
    };
    std::string apps, ports;
    for (const Case& c : cases) {
        apps += App("/opt/example/a", c.scope, c.action, "a");
        ports += Port("1", "TCP", c.scope, c.action, "p");
    }
    Show("1", "<Exceptions><Apps>" + apps + "</Apps><Ports>" + ports + "</Ports></Exceptions>");
    const int count = static_cast<int>(std::size(cases));
    ASSERT_EQ(RowCount(), 2 * count);
    for (int i = 0; i < count; ++i) {
        // Each case appears twice: with five cases, case 1 is program row 1 and port row 6.
        for (int row : {i, count + i}) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(Cell(row, 2), cases[i].shownScope);
            EXPECT_EQ(Row(row).checked, cases[i].checked);
        }
    }
}

// Two backslashes in a row count anywhere in the path, two slashes only at its start. So
// C:\a\\b.exe gets icon 13045 and /opt//example/tool gets 13040.
TEST_F(ExceptionListTest, NetworkPathsGetTheNetworkIcon) {
    Show("1", "<Exceptions><Apps>" + App("//server/share/tool", "*", "Enabled", "slashes") +
                  App("\\\\server\\tool.exe", "*", "Enabled", "backslashes") +
                  App("C:\\a\\\\b.exe", "*", "Enabled", "inner backslashes") +
                  App("/opt//example/tool", "*", "Enabled", "inner slashes") + "</Apps></Exceptions>");
    ASSERT_EQ(RowCount(), 4);
    EXPECT_EQ(Row(0).icon, "icon 13045");
    EXPECT_EQ(Row(1).icon, "icon 13045");
    EXPECT_EQ(Row(2).icon, "icon 13045");
    EXPECT_EQ(Row(3).icon, "icon 13040");
}

// Only the on/off query is given an answer, so the exception query comes back empty. That is
// reported in a box, and drawing must be released on this path too.
TEST_F(ExceptionListTest, AnEmptyAnswerIsShownAsAFailure) {
    Answer("WINDOWSFIREWALLISON", "1");
    ExpectMessageBox(IDOK);
    ShowPage<CFireWallPage>();
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"获取防火墙例外项信息列表出错！"});
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(List().redrawSuspended, 0);
}

// The elements are never closed, so parsing fails. Unlike an empty answer, this one is traced and
// brings no box.
TEST_F(ExceptionListTest, AnAnswerThatIsNotXmlGoesToTheDebuggerOutputAndLeavesTheListEmpty) {
    Answer("WINDOWSFIREWALLISON", "1");
    QueueReload("<Exceptions><Apps>");
    ShowPage<CFireWallPage>();
    EXPECT_EQ(TakeAnswerOutput(), std::vector<std::string>{"<Exceptions><Apps>"});
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(List().redrawSuspended, 0);
}

// Clicking the text only selects the row. Clicking the box, or pressing space, records a change
// and enables OK and Cancel, but nothing is sent until OK.
TEST_F(ExceptionListTest, AClickOnTheTextRecordsNothing) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(afx::input::ClickRowText(page, kListId, 1));
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_CANCEL));
    EXPECT_EQ(List().selectedColumn, -1);

    // This platform's list delivers space on a row as a click on its box.
    ASSERT_TRUE(afx::input::PressSpaceOnRow(page, kListId, 1));
    EXPECT_TRUE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
    EXPECT_TRUE(Enabled(IDC_FIREWALL_EXCEPTIONS_CANCEL));
    EXPECT_TRUE(TakeRecords().empty());
}

// The second click brings the box back to its first state, yet the row still goes out: clicks do
// not cancel each other. It is listed once, with the state the box has when OK is clicked, here
// Enable=1.
TEST_F(ExceptionListTest, ABoxClickedTwiceGoesOutOnceWithItsStateAtOk) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 0));
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 0));
    EXPECT_EQ(List().selectedColumn, 0);
    // Typed but not stored, so it shows whether the reload after OK overwrites the entry fields.
    ASSERT_TRUE(afx::input::TypeText(page, IDC_FIREWALL_PROGRAM_PATH, _T("/opt/typed")));
    QueueReload();
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_EXCEPTIONS_OK));
    EXPECT_EQ(Text(IDC_FIREWALL_PROGRAM_PATH), "") << "the reload writes the stored, still empty, path back";
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLAPPENABLE", "WINDOWSFIREWALLGETEXCEPTION"}));
    ExpectConvention(records[0], "13012500", "WINDOWSFIREWALLAPPENABLE", "SZ");
    EXPECT_EQ(Flatten(records[0].ParamText), "Apps(AppPath=/opt/example/browser,Enable=1)");
    // rfind with position 0 tests only the start of the text and returns 0 on a match.
    EXPECT_NE(ToUtf8(records[0].ParamText).rfind("<?xml", 0), 0u) << "no declaration";
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_CANCEL));
}

// The port starts checked, so one click sends Enable=0. Number and protocol are cut from the
// detail "443 (UDP)".
TEST_F(ExceptionListTest, AChangedPortGoesOutAsNumberProtocolAndState) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 2));
    QueueReload();
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_EXCEPTIONS_OK));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLPORTENABLE", "WINDOWSFIREWALLGETEXCEPTION"}));
    ExpectConvention(records[0], "13012800", "WINDOWSFIREWALLPORTENABLE", "SZ");
    EXPECT_EQ(Flatten(records[0].ParamText), "Ports(PortNum=443,IPProtocol=UDP,Enable=0)");
}

// Number and protocol cannot be told apart without the parenthesis, so the row is skipped. As it
// was the only change, no port command is sent at all, but the reload still follows.
TEST_F(ExceptionListTest, APortRowWhoseDetailHoldsNoParenthesisIsLeftOut) {
    CFireWallPage& page = Show();
    // No answer yields such a row; the detail is changed in the list itself.
    List().rows[2].cells[1] = _T("443");
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 2));
    QueueReload();
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_EXCEPTIONS_OK));
    EXPECT_EQ(Names(TakeRecords()), std::vector<std::string>{"WINDOWSFIREWALLGETEXCEPTION"});
}

// All changed programs share one command and all changed ports another. The ports are sent even
// after the program command has failed, and the reload comes last.
TEST_F(ExceptionListTest, ProgramsGoOutBeforePortsAndAFailureStopsNeither) {
    CFireWallPage& page = Show();
    // The port is clicked first but goes out second. Among the programs the click order holds: the
    // tool (row 1, now checked) comes before the browser (row 0, now unchecked).
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 2));
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 1));
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 0));
    Answer("WINDOWSFIREWALLAPPENABLE", "no such program");
    Answer("WINDOWSFIREWALLPORTENABLE", "no such port");
    // One box for each of the two failing commands.
    ExpectMessageBox(IDOK);
    ExpectMessageBox(IDOK);
    QueueReload();
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_EXCEPTIONS_OK));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLAPPENABLE", "WINDOWSFIREWALLPORTENABLE",
                                                        "WINDOWSFIREWALLGETEXCEPTION"}));
    // Programs in the order of the first click.
    EXPECT_EQ(Flatten(records[0].ParamText),
              "Apps(AppPath=\\\\server\\share\\tool.exe,Enable=1,AppPath=/opt/example/browser,Enable=0)");
    EXPECT_EQ(TakeMessageBoxes(), (std::vector<std::string>{"修改防火墙例外项设置过程出错，修改失败！",
                                                            "修改防火墙例外项设置过程出错，修改失败！"}));
    // Only the program command's failure is traced.
    EXPECT_EQ(TakeAnswerOutput(), std::vector<std::string>{"no such program"});
}

// Cancel does not undo the clicks one by one: it queries the firewall again and refills the list.
// Row 0, unchecked by the click, is checked again because the answer says so.
TEST_F(ExceptionListTest, CancelDropsTheClicksAndShowsTheFirewallsStates) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(afx::input::ClickRowCheckBox(page, kListId, 0));
    QueueReload();
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_EXCEPTIONS_CANCEL));
    EXPECT_EQ(Names(TakeRecords()), std::vector<std::string>{"WINDOWSFIREWALLGETEXCEPTION"});
    EXPECT_TRUE(Row(0).checked);
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_CANCEL));
}

}  // namespace
