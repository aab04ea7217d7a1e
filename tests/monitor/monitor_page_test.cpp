// Opening, re-targeting and closing the traffic monitor, the adapter list and the three timers.
#include "monitor_fixture.h"

namespace {

// The page's message box texts are compared whole, so a change of wording in the page breaks the
// tests that expect them. In order they stand for a failed adapter change, a failed plain start,
// and an unreadable answer to the adapter names, the port list and the rate update.
const std::string kOpenAdapterError = "无法打开该网络适配器！该连接可能已断开或被禁用。";
const std::string kInitAdapterError = "网络监控初始化出错！请确定系统当前存在活动的网络连接。";
const std::string kAdapterNamesError = "更新网络适配器名称列表出错！";
const std::string kPortListError = "更新端口信息列表出错！";
const std::string kTrafficError = "更新端口流量信息出错！";

// A single endpoint gives the list one row whose rate cells can be read back. RateList entries
// must repeat both of its addresses to reach that row.
const std::string kOneEndpoint = EndpointList({{"10.0.0.5:22", "10.0.0.9:5000", "sshd", "/usr/sbin/sshd", "ESTABLISHED"}}, {});

using Texts = std::vector<std::string>;

// The start is a chain: the monitor opens, then the adapter names come in, then the endpoints, and
// last the rates, which need the endpoint rows to be written into.
TEST_F(MonitorPageTest, OpensTheMonitorThenListsAndRatesTheEndpoints) {
    Answer("INITNETMONITOR", "");
    Answer("GETDESCRIPTIONSMONITOR", kTwoAdapters);
    Answer("GETSYSPORTLISTMONITOR", kOneEndpoint);
    ShowPage<CNetWorkMonitorPage>();
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (Texts{"INITNETMONITOR", "GETDESCRIPTIONSMONITOR", "GETSYSPORTLISTMONITOR", "GETPORTLISTMONITOR"}));
    // The whole record is compared, number and parameters included. The empty parameter marks a
    // plain start; a change of adapter sends the same command with one.
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records[0]),
              R"("13010100" "NetWorkFun" "NET" "INITNETMONITOR" "" "NETMON_INIT" "" "" "" 0)");
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records[1]),
              R"("13010500" "NetWorkFun" "NET" "GETDESCRIPTIONSMONITOR" "" "NETMON_GETDESCRIPTIONS" "" "" "" 0)");
    // DW**0 carries the state of the show-local box, off on a new page. The list and rate commands
    // must both carry it, or they would cover different endpoints.
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records[2]),
              R"("13010700" "NetWorkFun" "NET" "GETSYSPORTLISTMONITOR" "" "NETMON_GETSYSPORTLIST" "DW**0" "DW" "" 0)");
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records[3]),
              R"("13010600" "NetWorkFun" "NET" "GETPORTLISTMONITOR" "" "NETMON_GETPORTLIST" "DW**0" "DW" "" 0)");

    ExpectHeadingFont(IDC_MONITOR_HEADING);
    EXPECT_EQ(List().extendedStyle, 0x23u);
    // This has to stop the test when it fails, because the next lines dereference the pointer.
    ASSERT_NE(List().smallImages, nullptr);
    EXPECT_EQ(List().smallImages->Width(), 14);
    EXPECT_EQ(List().smallImages->Height(), 14);
    EXPECT_EQ(Adapters().entries.size(), 2u);
    EXPECT_EQ(Adapters().curSel, 0);
    // The digits are the ids of the running timers: 1 updates the rates every 4 s, 2 the endpoint
    // list every 9 s and 3 clears the monitor every 60 s.
    EXPECT_EQ(RunningTimers(), "123");
    EXPECT_EQ(DueIn(1), 4000);
    EXPECT_EQ(DueIn(2), 9000);
    EXPECT_EQ(DueIn(3), 60000);
}

// curSel is a piece of markup rather than a plain name, and selected is the expected index, with
// -1 for no selection.
struct CurSelCase {
    std::string curSel;
    int selected;
};

class WatchedAdapterTest : public MonitorPageTest, public ::testing::WithParamInterface<CurSelCase> {};

TEST_P(WatchedAdapterTest, SelectsTheFirstEntryBeginningWithItIgnoringCase) {
    Answer("INITNETMONITOR", "");
    // The piece is spliced in as it stands, so the empty case leaves the CurSel element out
    // altogether instead of sending one without text.
    Answer("GETDESCRIPTIONSMONITOR", "<M><Desc>Intel Ethernet</Desc><Desc>Wireless LAN</Desc>" + GetParam().curSel + "</M>");
    ShowPage<CNetWorkMonitorPage>();
    EXPECT_EQ(Adapters().curSel, GetParam().selected);
}

// The answer's text must be the beginning of an entry, not the other way round: "wireless" begins
// entry 1, while "Wireless LAN card" is longer than that entry and selects nothing.
INSTANTIATE_TEST_SUITE_P(CurSel, WatchedAdapterTest,
                         ::testing::Values(CurSelCase{"<CurSel>wireless</CurSel>", 1},
                                           CurSelCase{"<CurSel>WIRELESS LAN</CurSel>", 1},
                                           CurSelCase{"<CurSel>Wireless LAN card</CurSel>", -1},
                                           CurSelCase{"<CurSel>Bluetooth</CurSel>", -1},
                                           CurSelCase{"", 0}));  // none named: the first

// The monitor opens but has no adapter to watch. Leaving and re-entering the page shows that
// activation does not start the timers unconditionally either.
TEST_F(MonitorPageTest, EmptyAdapterListStartsNoTimer) {
    Answer("INITNETMONITOR", "");
    Answer("GETDESCRIPTIONSMONITOR", "<Monitor/>");
    ShowPage<CNetWorkMonitorPage>();
    EXPECT_EQ(RunningTimers(), "");
    Page().OnKillActive();
    Page().OnSetActive();
    EXPECT_EQ(RunningTimers(), "");
}

TEST_F(MonitorPageTest, DeactivationStopsEveryTimerAndActivationRestartsThem) {
    OpenPage();
    EXPECT_EQ(RunningTimers(), "123");
    Page().OnKillActive();
    EXPECT_EQ(RunningTimers(), "");
    // Two minutes is twice the longest interval, so a timer left running, even the 60 s one, would
    // have sent a command by now.
    m_windows.Advance(120000);
    EXPECT_TRUE(TakeRecords().empty());
    Page().OnSetActive();
    EXPECT_EQ(RunningTimers(), "123");
}

TEST_F(MonitorPageTest, RefusedAdapterNamesLeaveTheListEmptyAndSkipTheRefresh) {
    Answer("INITNETMONITOR", "");
    // This answer does not parse, so the chain ends after the second command and neither endpoints
    // nor rates are requested.
    Answer("GETDESCRIPTIONSMONITOR", "not a document");
    ExpectMessageBox();
    ShowPage<CNetWorkMonitorPage>();
    EXPECT_EQ(Names(TakeRecords()), (Texts{"INITNETMONITOR", "GETDESCRIPTIONSMONITOR"}));
    EXPECT_EQ(TakeMessageBoxes(), (Texts{kAdapterNamesError}));
    EXPECT_EQ(TakeAnswerOutput(), (Texts{"not a document"}));
    EXPECT_TRUE(Adapters().entries.empty());
    EXPECT_EQ(RunningTimers(), "");
}

// When the plain start fails, the page takes the adapter names from the configuration answer and
// still lists endpoints. Rates and clearing need an open monitor, so of the three timers just the
// list timer runs.
TEST_F(MonitorPageTest, FailedPlainStartBrowsesEndpointsByConfigurationWithoutRates) {
    Answer("INITNETMONITOR", "no capture device");
    Answer("GETADAPTERCONFIGINFO",
           "<Config><Adapter><Name>eth0</Name></Adapter><Desc>Intel Ethernet</Desc><Desc>Wireless LAN</Desc></Config>");
    Answer("GETSYSPORTLISTMONITOR", kOneEndpoint);
    ExpectMessageBox();
    ShowPage<CNetWorkMonitorPage>();
    const std::vector<CommandRecord> records = TakeRecords();
    EXPECT_EQ(Names(records), (Texts{"INITNETMONITOR", "GETADAPTERCONFIGINFO", "GETSYSPORTLISTMONITOR"}));
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records[1]),
              R"("13011800" "NetWorkFun" "NET" "GETADAPTERCONFIGINFO" "" "IPCONFIG_GETADAPTERCONFIGINFO" "" "" "" 0)");
    EXPECT_EQ(TakeMessageBoxes(), (Texts{kInitAdapterError}));
    EXPECT_EQ(TakeAnswerOutput()[0], "no capture device");
    // Entries come from the Desc elements. If the Adapter element were listed as well, "Wireless
    // LAN" would be entry 2 and not 1.
    EXPECT_EQ(ToUtf8(Adapters().entries.at(1)), "Wireless LAN");
    EXPECT_EQ(Adapters().curSel, 0);
    EXPECT_EQ(RunningTimers(), "2");

    // Another adapter: the monitor is cleared and the list rebuilt, but no start is tried.
    Answer("GETSYSPORTLISTMONITOR", kOneEndpoint);
    const int64_t before = m_windows.Now();
    ASSERT_TRUE(afx::input::ChooseEntry(Page(), IDC_MONITOR_ADAPTER_LIST, 1));
    const std::vector<CommandRecord> changed = TakeRecords();
    EXPECT_EQ(Names(changed), (Texts{"CLEARNETMONITOR", "GETSYSPORTLISTMONITOR"}));
    EXPECT_EQ(Param(changed[0]), "DW**500");
    EXPECT_EQ(Type(changed[0]), "DW");
    // The change takes 500 ms on the test clock, the same number the clear command carries.
    EXPECT_EQ(m_windows.Now() - before, 500);
    EXPECT_EQ(RunningTimers(), "2");
    // Columns 5 and 6 hold the two rates. They stay blank because no rate command has run since
    // the list was rebuilt.
    EXPECT_EQ(Rows()[0][5], "");
    EXPECT_EQ(Rows()[0][6], "");

    m_windows.Advance(60000);  // neither rates nor clearing while the monitor is closed
    for (const std::string& name : Names(TakeRecords())) EXPECT_EQ(name, "GETSYSPORTLISTMONITOR");
}

// The scripted reply to the start command after an adapter change: its text and the value returned
// with it.
struct RetargetCase {
    std::string answer;
    int returned;
};

class RetargetTest : public MonitorPageTest, public ::testing::WithParamInterface<RetargetCase> {};

TEST_P(RetargetTest, CountsAsDoneWhenExecReturnsZeroOrTheAnswerIsEmpty) {
    OpenPage();
    Answer("INITNETMONITOR", GetParam().answer, GetParam().returned);
    const int64_t before = m_windows.Now();
    ASSERT_TRUE(afx::input::ChooseEntry(Page(), IDC_MONITOR_ADAPTER_LIST, 1));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (Texts{"CLEARNETMONITOR", "INITNETMONITOR", "GETSYSPORTLISTMONITOR", "GETPORTLISTMONITOR"}));
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records[0]),
              R"("13010300" "NetWorkFun" "NET" "CLEARNETMONITOR" "" "NETMON_CLEAR" "DW**500" "DW" "" 0)");
    // For entry 1 the start command carries DW**1, where the plain start sends an empty parameter.
    EXPECT_EQ(Param(records[1]), "DW**1");
    EXPECT_EQ(Type(records[1]), "DW");
    EXPECT_EQ(m_windows.Now() - before, 500);
    EXPECT_EQ(RunningTimers(), "123");
}

// Each case meets one of the two conditions and fails the other: an empty answer with return value
// 1, and a text with return value 0. A text together with 1 counts as failed, as the next test
// shows.
INSTANTIATE_TEST_SUITE_P(Answers, RetargetTest,
                         ::testing::Values(RetargetCase{"", 1}, RetargetCase{"adapter busy", 0}));

TEST_F(MonitorPageTest, FailedRetargetStartsAfreshAndSelectsTheWatchedAdapter) {
    OpenPage();
    // Answers to the same command are used up in order. The first refuses the chosen adapter, the
    // second accepts the plain start that follows, so the page shows one message and ends with the
    // monitor open.
    Answer("INITNETMONITOR", "adapter gone", 1);
    Answer("INITNETMONITOR", "");
    Answer("GETDESCRIPTIONSMONITOR", "<M><Desc>Intel Ethernet</Desc><Desc>Wireless LAN</Desc><CurSel>Intel</CurSel></M>");
    ExpectMessageBox();
    ASSERT_TRUE(afx::input::ChooseEntry(Page(), IDC_MONITOR_ADAPTER_LIST, 1));
    const std::vector<CommandRecord> records = TakeRecords();
    EXPECT_EQ(Names(records), (Texts{"CLEARNETMONITOR", "INITNETMONITOR", "INITNETMONITOR", "GETDESCRIPTIONSMONITOR",
                                     "GETSYSPORTLISTMONITOR", "GETPORTLISTMONITOR"}));
    EXPECT_EQ(Param(records[2]), "");
    EXPECT_EQ(TakeMessageBoxes(), (Texts{kOpenAdapterError}));
    // Entry 1 was chosen, but the new answer names "Intel" as watched, so the selection goes back
    // to entry 0 and agrees with what is being monitored.
    EXPECT_EQ(Adapters().curSel, 0);
    EXPECT_EQ(RunningTimers(), "123");
}

// The adapter change itself succeeds here and the list refresh after it fails. The timers stopped
// for the change then stay off, so the message is not repeated every few seconds.
TEST_F(MonitorPageTest, RefreshFailingAfterAnAdapterChangeLeavesTheTimersStopped) {
    OpenPage(kOneEndpoint);
    Answer("GETSYSPORTLISTMONITOR", "<broken");
    ExpectMessageBox();
    ASSERT_TRUE(afx::input::ChooseEntry(Page(), IDC_MONITOR_ADAPTER_LIST, 1));
    EXPECT_EQ(TakeMessageBoxes(), (Texts{kPortListError}));
    // The unreadable endpoint list is put out twice, unlike the unreadable adapter names above,
    // which appear once.
    EXPECT_EQ(TakeAnswerOutput(), (Texts{"<broken", "<broken"}));
    EXPECT_EQ(Rows().size(), 1u);
    // The failure path must switch drawing back on and keep the old row, or the list would stay
    // frozen on screen.
    EXPECT_FALSE(List().redrawSuspended);
    EXPECT_EQ(RunningTimers(), "");
    // The commands of the change itself are dropped first, so the check after the wait sees
    // nothing but what a timer might have sent.
    TakeRecords();
    m_windows.Advance(120000);
    EXPECT_TRUE(TakeRecords().empty());

    // The next adapter change that gets through restarts them.
    ASSERT_TRUE(afx::input::ChooseEntry(Page(), IDC_MONITOR_ADAPTER_LIST, 0));
    EXPECT_EQ(RunningTimers(), "123");
}

TEST_F(MonitorPageTest, EachTimerRestartsWhatItStoppedFromTheEndOfItsRun) {
    OpenPage();
    m_windows.Advance(9000);  // rates at 4 and 8 s, the list at 9 s with its own rate update
    EXPECT_EQ(Names(TakeRecords()),
              (Texts{"GETPORTLISTMONITOR", "GETPORTLISTMONITOR", "GETSYSPORTLISTMONITOR", "GETPORTLISTMONITOR"}));
    // The list run at 9 s includes a rate update, so it restarts timer 1 as well: left alone from
    // 8 s it would be due in 3000 ms, not 4000. Timer 3 is untouched and has 60000 - 9000 = 51000
    // ms left.
    EXPECT_EQ(DueIn(1), 4000);
    EXPECT_EQ(DueIn(2), 9000);
    EXPECT_EQ(DueIn(3), 51000);

    m_windows.Advance(51000);
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_FALSE(records.empty());
    // The periodic clear has an empty parameter, while the clear on an adapter change sends
    // DW**500.
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records.back()),
              R"("13010300" "NetWorkFun" "NET" "CLEARNETMONITOR" "" "NETMON_CLEAR" "" "DW" "" 0)");
    // The clear run restarts all three timers. The last list run was at 54 s and the last rate run
    // at 58 s, so without a restart timers 1 and 2 would be due in 2000 and 3000 ms.
    EXPECT_EQ(DueIn(1), 4000);
    EXPECT_EQ(DueIn(2), 9000);
    EXPECT_EQ(DueIn(3), 60000);
}

TEST_F(MonitorPageTest, ClearTimerWithTheMonitorClosedAndUnknownTimersDoNothing) {
    Answer("INITNETMONITOR", "no capture device");
    Answer("GETADAPTERCONFIGINFO", "<Config><Desc>Intel Ethernet</Desc></Config>");
    ExpectMessageBox();
    ShowPage<CNetWorkMonitorPage>();
    TakeRecords();
    const int64_t listDue = DueIn(2);
    // Timer 3 is not running while the monitor is closed, so it is dispatched by hand to reach the
    // handler's own check. Id 7 belongs to no timer of the page.
    Page().DispatchTimer(3);
    Page().DispatchTimer(7);
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_EQ(RunningTimers(), "2");
    EXPECT_EQ(DueIn(2), listDue);
}

TEST_F(MonitorPageTest, ShowLocalRefreshesWithTheNewFlagAndKeepsColumnsAndClearTimer) {
    OpenPage(kOneEndpoint);
    // The widths are noted beforehand because a refresh that rebuilt the columns would lose any
    // width the user had set.
    std::vector<int> widths;
    for (const afx::ListColumn& column : List().columns) widths.push_back(column.width);
    // One second passes so that restarted timers can be told from untouched ones. Without a
    // restart timers 1 and 2 would be due in 3000 and 8000 ms; timer 3 does keep its old time and
    // shows 59000.
    m_windows.Advance(1000);
    Answer("GETSYSPORTLISTMONITOR", kOneEndpoint);
    ASSERT_TRUE(afx::input::Click(Page(), IDC_MONITOR_SHOW_LOCAL));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (Texts{"GETSYSPORTLISTMONITOR", "GETPORTLISTMONITOR"}));
    EXPECT_EQ(Param(records[0]), "DW**1");
    EXPECT_EQ(Param(records[1]), "DW**1");
    std::vector<int> after;
    for (const afx::ListColumn& column : List().columns) after.push_back(column.width);
    EXPECT_EQ(after, widths);
    EXPECT_EQ(DueIn(1), 4000);
    EXPECT_EQ(DueIn(2), 9000);
    EXPECT_EQ(DueIn(3), 59000);
}

TEST_F(MonitorPageTest, TimersGoOnWhileAnotherHandlersMessageIsOpen) {
    OpenPage(kOneEndpoint);
    // The first rate answer fails at 4 s and opens the message. The second serves the rate update
    // inside the list run at 9 s, while that message is still open.
    Answer("GETPORTLISTMONITOR", "not xml");
    Answer("GETSYSPORTLISTMONITOR", kOneEndpoint);
    Answer("GETPORTLISTMONITOR", RateList({{"10.0.0.5:22", "10.0.0.9:5000", "3.5", "0.7"}}, {}));
    ExpectMessageBox(IDOK, 6000);  // the rate message from 4 s to 10 s; the list timer fires at 9 s
    m_windows.Advance(4000);
    EXPECT_EQ(Names(TakeRecords()), (Texts{"GETPORTLISTMONITOR", "GETSYSPORTLISTMONITOR", "GETPORTLISTMONITOR"}));
    EXPECT_EQ(TakeMessageBoxes(), (Texts{kTrafficError}));
    // The advance asked for 4 s, but the message box holds the handler for another 6 s of test
    // time.
    EXPECT_EQ(m_windows.Now(), 10000);
    EXPECT_EQ(Rows()[0][5], "3.5");
    EXPECT_EQ(DueIn(1), 4000);  // restarted when the message closed
    // The list run at 9 s set timer 2 to 18 s, which is 8 s away when the message closes at 10 s.
    EXPECT_EQ(DueIn(2), 8000);
}

TEST_F(MonitorPageTest, DestructionClosesTheMonitorWhetherOrNotItWasOpen) {
    Answer("CLOSENETMONITOR", "monitor was not open");
    // The page is never shown, so no start was tried, yet the destructor sends the close command.
    // Its error text is put out without a message box, as there is nothing left for the user to do
    // on the page.
    delete new CNetWorkMonitorPage();
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(service::ScriptBackend::FormatRecord(records[0]),
              R"("13010200" "NetWorkFun" "NET" "CLOSENETMONITOR" "" "NETMON_CLOSE" "" "DW" "" 0)");
    EXPECT_EQ(TakeAnswerOutput(), (Texts{"monitor was not open"}));
}

}  // namespace
