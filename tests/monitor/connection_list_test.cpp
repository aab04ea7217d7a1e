// The connection list: rows reused by position, surplus rows deleted, icons per row, columns
// rebuilt and fitted when asked.
#include "monitor_fixture.h"

namespace {

using Table = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// Each text carries the number n, so a row that kept a cell from an earlier entry shows up in a
// comparison.
EndpointEntry Tcp(int n) {
    const std::string i = std::to_string(n);
    return {"10.0.0.5:" + i, "10.0.0.9:" + i, "tcp" + i, "/opt/tcp" + i, "ESTABLISHED"};
}

EndpointEntry Udp(int n) {
    const std::string i = std::to_string(n);
    return {"0.0.0.0:" + i, "*:*", "udp" + i, "/opt/udp" + i, ""};
}

// Numbers run from "first" up to but not including first + count; a count of 0 gives an empty
// list.
std::vector<EndpointEntry> TcpEntries(int count, int first = 0) {
    std::vector<EndpointEntry> entries;
    for (int n = first; n < first + count; ++n) entries.push_back(Tcp(n));
    return entries;
}

// The row a list refresh should leave: cells 5 and 6 hold the rates and are expected blank, since
// the endpoint list carries none.
Texts TcpRow(const EndpointEntry& e) { return {"TCP", e.process, e.local, e.remote, e.status, "", "", e.path}; }
Texts UdpRow(const EndpointEntry& e) { return {"UDP", e.process, e.local, e.remote, "", "", "", e.path}; }

// Rates for every listed TCP row, so that a later refresh shows whether it blanks them.
std::string RatesFor(const std::vector<EndpointEntry>& tcp) {
    std::vector<RateEntryText> rates;
    for (const auto& e : tcp) rates.push_back({e.local, e.remote, "1.25", "0.50"});
    return RateList(rates, {});
}

// The row count before the refresh, then the numbers of TCP and UDP entries in the next answer.
struct ReuseCase {
    int rowsBefore;
    int tcp, udp;
};

class RowReuseTest : public MonitorPageTest, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(RowReuseTest, OverwritesRowsInPlaceAddsAfterThemAndDeletesTheRest) {
    const ReuseCase& c = GetParam();
    // Numbering starts at 100 while the next answer counts from 0, so a TCP row that was not
    // overwritten cannot pass for a new one.
    const auto before = TcpEntries(c.rowsBefore, 100);
    OpenPage(EndpointList(before, {}), RatesFor(before));
    ASSERT_EQ(Rows().size(), static_cast<size_t>(c.rowsBefore));
    // Proves that a rate was on show before the refresh; otherwise the blank rate cells expected
    // below would prove nothing.
    ASSERT_EQ(Rows()[0][5], "1.25");

    std::vector<EndpointEntry> udp;
    for (int n = 0; n < c.udp; ++n) udp.push_back(Udp(n));
    // A block without entries is left out entirely, so the case of 0 and 0 sends a PortList
    // element with nothing in it.
    Answer("GETSYSPORTLISTMONITOR", EndpointList(TcpEntries(c.tcp), udp, c.tcp > 0, c.udp > 0));
    m_windows.Advance(9000);

    Table expected;
    for (const auto& e : TcpEntries(c.tcp)) expected.push_back(TcpRow(e));
    for (const auto& e : udp) expected.push_back(UdpRow(e));
    EXPECT_EQ(Rows(), expected);
    std::vector<int> images;
    // Each row's image index equals its position. For 7 rows replaced by 3 + 2 the indexes are 0
    // to 4 and the image count is 5, so icons of the old rows may not pile up.
    for (int row = 0; row < c.tcp + c.udp; ++row) images.push_back(row);
    EXPECT_EQ(Images(), images);
    EXPECT_EQ(ImageCount(), c.tcp + c.udp);
    // An empty list has no icon 0 to ask for.
    if (!images.empty()) {
        EXPECT_EQ(IconSource(0), "icon 13040");  // the programs do not exist here
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RowReuseTest,
                         ::testing::Values(ReuseCase{7, 3, 2},   // rows 5 and 6 go
                                           ReuseCase{2, 3, 2},   // rows 2 to 4 are added
                                           ReuseCase{3, 1, 0},   // an answer without a UDP block
                                           ReuseCase{4, 0, 0})); // an answer that lists nothing

TEST_F(MonitorPageTest, UdpEntryReusingATcpRowLeavesItsStateEmpty) {
    OpenPage(EndpointList(TcpEntries(2), {}));
    // Both rows held ESTABLISHED in cell 4. The UDP entries bring no state, so the refresh has to
    // clear that cell, not merely skip it.
    Answer("GETSYSPORTLISTMONITOR", EndpointList({}, {Udp(1), Udp(2)}, false, true));
    m_windows.Advance(9000);
    EXPECT_EQ(Rows(), (Table{UdpRow(Udp(1)), UdpRow(Udp(2))}));
}

TEST_F(MonitorPageTest, RebuildingRefreshWithAnEmptyAnswerKeepsRowsAndColumnsAndFitsThem) {
    OpenPage(EndpointList(TcpEntries(2), {Udp(1)}));
    const Table rows = Rows();
    // A width of 1 marks columns that were not fitted again, since the expected widths are all
    // larger.
    for (afx::ListColumn& column : List().columns) column.width = 1;
    // An entirely empty answer keeps the rows, unlike a PortList element without entries, which
    // deletes them. It must be queued before the adapter is chosen, because that choice starts the
    // refresh.
    Answer("GETSYSPORTLISTMONITOR", "");
    ASSERT_TRUE(afx::input::ChooseEntry(Page(), IDC_MONITOR_ADAPTER_LIST, 1));
    EXPECT_EQ(Rows(), rows);
    // Still eight: a rebuild that added columns without removing the old ones would give sixteen.
    ASSERT_EQ(List().columns.size(), 8u);
    EXPECT_EQ(List().columns[1].width, 54);
    EXPECT_EQ(List().columns[4].width, 60);
    EXPECT_EQ(List().columns[7].width, 60);
    EXPECT_GT(List().columns[0].width, 1);
    EXPECT_EQ(RunningTimers(), "123");
}

TEST_F(MonitorPageTest, RebuildsLocalizedColumnsAndFitsEveryButTheLast) {
    OpenPage(EndpointList(TcpEntries(1), {}));
    std::vector<std::string> titles;
    for (const afx::ListColumn& column : List().columns) titles.push_back(ToUtf8(column.title));
    EXPECT_EQ(titles, (Texts{"协议", "进程", "本地端口", "远程IP:端口", "状态", "下载(KB/s)", "上传(KB/s)", "路径"}));
    auto& windows = afx::CurrentWindowSystem();
    // Auto-sized to the wider of title and cells; 1, 4 and 7 fixed afterwards.
    EXPECT_EQ(List().columns[2].width, windows.TextWidth(_T("10.0.0.5:0")) + 12);
    // The rate cells are blank, so the title decides this column's width.
    EXPECT_EQ(List().columns[5].width, windows.TextWidth(_T("下载(KB/s)")) + 12);
    EXPECT_EQ(List().columns[1].width, 54);
    EXPECT_EQ(List().columns[4].width, 60);
    EXPECT_EQ(List().columns[7].width, 60);
    EXPECT_FALSE(List().redrawSuspended);
}

TEST_F(MonitorPageTest, FirstListWithoutDataStillGetsItsColumns) {
    OpenPage("");
    EXPECT_EQ(List().columns.size(), 8u);
    EXPECT_EQ(List().columns[1].width, 54);
    // Once the columns exist, the next timed refresh can fill the list without another rebuild.
    Answer("GETSYSPORTLISTMONITOR", EndpointList(TcpEntries(1), {}));
    m_windows.Advance(9000);
    EXPECT_EQ(Rows(), (Table{TcpRow(Tcp(0))}));
}

TEST_F(MonitorPageTest, RefusedListLeavesRowsAndIconsAndSkipsTheRateUpdate) {
    OpenPage(EndpointList(TcpEntries(2), {}));
    const Table rows = Rows();
    // The unclosed elements make the text malformed, so the refresh is refused before any row is
    // touched.
    Answer("GETSYSPORTLISTMONITOR", "<PortList><TCP>");
    // Has to come before the clock moves, as the box opens while the timer is being handled.
    ExpectMessageBox();
    m_windows.Advance(9000);
    // The two rate requests come from the time before the list refresh. No third follows the
    // refused list, whereas an accepted one is followed by a rate update.
    EXPECT_EQ(Names(TakeRecords()), (Texts{"GETPORTLISTMONITOR", "GETPORTLISTMONITOR", "GETSYSPORTLISTMONITOR"}));
    EXPECT_EQ(TakeMessageBoxes(), (Texts{"更新端口信息列表出错！"}));
    // A refused answer is put out twice, an accepted one once, as the test of the debugger output
    // below shows.
    EXPECT_EQ(TakeAnswerOutput(), (Texts{"<PortList><TCP>", "<PortList><TCP>"}));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(ImageCount(), 2);
    // Redrawing must be on again even when the refresh ends early, or the list would stop showing
    // changes.
    EXPECT_FALSE(List().redrawSuspended);
    EXPECT_EQ(RunningTimers(), "123");  // the list timer carries on
}

TEST_F(MonitorPageTest, EveryListAnswerGoesToTheDebuggerOutput) {
    const std::string answer = EndpointList(TcpEntries(1), {});
    // OpenPage discards the output of its own first refresh, so the single entry expected below
    // belongs to the timed one.
    OpenPage(answer);
    Answer("GETSYSPORTLISTMONITOR", answer);
    m_windows.Advance(9000);
    EXPECT_EQ(TakeAnswerOutput(), (Texts{answer}));
}

}  // namespace
