// The rate cells: which row an entry's rates go to, and the rows added for endpoints not listed.
#include <functional>

#include "monitor_fixture.h"

namespace {

using Table = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// Four TCP rows (two of them the same endpoint, one without a state) and two UDP rows, one of
// them with the local text of the first TCP rows.
const std::vector<EndpointEntry> kTcp = {
    {"A:1", "R:1", "p0", "/p0", "ESTABLISHED"},
    {"A:1", "R:1", "p1", "/p1", "ESTABLISHED"},
    {"B:2", "R:2", "p2", "/p2", "TIME_WAIT"},
    {"E:5", "R:5", "p3", "/p3", ""},
};
// Behind the four kTcp rows these are rows 4 and 5 of the list, so the cases expect a new TCP row
// at 4, between the two protocols, and a new UDP row at 6, the end.
const std::vector<EndpointEntry> kUdp = {
    {"A:1", "*:*", "u4", "/u4", ""},
    {"C:3", "*:*", "u5", "/u5", ""},
};

// The cases address cells by number: 5 and 6 are the two rates, blank until an answer fills them,
// and 7 is the path. UDP rows get an empty state cell whatever their entry says.
Table ListedRows() {
    Table rows;
    for (const auto& e : kTcp) rows.push_back({"TCP", e.process, e.local, e.remote, e.status, "", "", e.path});
    for (const auto& e : kUdp) rows.push_back({"UDP", e.process, e.local, e.remote, "", "", "", e.path});
    return rows;
}

// One answer and its effect on the list. expect edits the untouched rows in place, so a case
// states just what changes, and a row it leaves alone is checked to have stayed as it was.
struct RateCase {
    std::string name;
    std::vector<RateEntryText> tcp, udp;
    // Turns the listed rows and their images (row n shows image n) into the expected ones.
    std::function<void(Table&, std::vector<int>&)> expect;
    // Left out by the cases that list both UDP rows; the last case passes an empty list to get a
    // page with TCP rows alone.
    std::vector<EndpointEntry> udpRows = kUdp;
};

// Rows and images are compared by position, so both take the insertion at the same index. A second
// insertion has to count the first: its index refers to the list as already grown.
void InsertRow(Table& rows, std::vector<int>& images, size_t at, std::vector<std::string> row, int image) {
    rows.insert(rows.begin() + static_cast<long>(at), std::move(row));
    images.insert(images.begin() + static_cast<long>(at), image);
}

const RateCase kCases[] = {
    {"EndpointRowGetsOnlyItsRates", {{"A:1", "R:1", "2.50", "0.00"}}, {},
     [](Table& rows, std::vector<int>&) { rows[0][5] = "2.50"; }},  // of two equal rows the first; "0.00" blank
    {"OtherZerosShowAsGiven", {{"B:2", "R:2", "0", "0.0"}}, {},
     [](Table& rows, std::vector<int>&) { rows[2][5] = "0", rows[2][6] = "0.0"; }},
    {"NewRemotePrefersAUdpRowAsCandidate", {{"A:1", "R:9", "1.0", "2.0"}}, {},
     [](Table& rows, std::vector<int>& images) {
         // A:1 is the local text of rows 0, 1 and 4. Path /u4 and image 4 come from UDP row 4,
         // which has no state to lend, hence the connected text.
         InsertRow(rows, images, 4, {"TCP", "", "A:1", "R:9", kEstablished, "1.0", "2.0", "/u4"}, 4);
     }},
    {"NewRemoteBorrowsStateAndPathOfTheLastTcpRow", {{"B:2", "R:9", "1.0", "2.0"}}, {},
     [](Table& rows, std::vector<int>& images) {
         // No UDP row has the local B:2, so row 2 is the candidate and lends TIME_WAIT, /p2 and
         // image 2. The process cell stays blank even though the candidate has one.
         InsertRow(rows, images, 4, {"TCP", "", "B:2", "R:9", "TIME_WAIT", "1.0", "2.0", "/p2"}, 2);
     }},
    {"CandidateWithoutStateGivesConnected", {{"E:5", "R:9", "1.0", "2.0"}}, {},
     [](Table& rows, std::vector<int>& images) {
         // Row 3 matches E:5 but its state is empty; path and image are still borrowed from it,
         // and the state alone is replaced.
         InsertRow(rows, images, 4, {"TCP", "", "E:5", "R:9", kEstablished, "1.0", "2.0", "/p3"}, 3);
     }},
    {"UnknownLocalGetsTheDefaultIcon", {{"Z:9", "R:9", "1.0", "0.00"}}, {},
     [](Table& rows, std::vector<int>& images) {
         // The six listed rows use images 0 to 5, so 6 is the first index beyond them. With no
         // candidate the path stays empty too, and the "0.00" rate is blanked as it is for a
         // listed row.
         InsertRow(rows, images, 4, {"TCP", "", "Z:9", "R:9", kEstablished, "1.0", "", ""}, 6);
     }},
    {"NewTcpRowsKeepEntryOrderAndCountForLaterEntries",
     {{"Z:9", "R:9", "1.0", "1.0"}, {"B:2", "R:9", "2.0", "2.0"}, {"Z:9", "R:9", "3.0", "3.0"}}, {},
     [](Table& rows, std::vector<int>& images) {
         // The third entry repeats the first one's endpoints, so it finds the row added a moment
         // ago and overwrites 1.0 with 3.0 instead of adding a third row.
         InsertRow(rows, images, 4, {"TCP", "", "Z:9", "R:9", kEstablished, "3.0", "3.0", ""}, 6);
         InsertRow(rows, images, 5, {"TCP", "", "B:2", "R:9", "TIME_WAIT", "2.0", "2.0", "/p2"}, 2);
     }},
    {"UdpEntryGetsTheFirstUdpRowWithItsLocal", {}, {{"C:3", "", "4.0", "0.00"}},
     [](Table& rows, std::vector<int>&) { rows[5][5] = "4.0"; }},
    {"UdpEntryNotListedBorrowsTheLastTcpRow", {}, {{"B:2", "", "4.0", "5.0"}},
     [](Table& rows, std::vector<int>& images) {
         // Unlike a new TCP row, a new UDP row also borrows the process, here p2. The state stays
         // blank although row 2 has TIME_WAIT.
         InsertRow(rows, images, 6, {"UDP", "p2", "B:2", "", "", "4.0", "5.0", "/p2"}, 2);
     }},
    {"UdpEntryWithoutCandidateGetsTheDefaultIcon", {}, {{"Q:7", "", "4.0", "5.0"}, {"Q:7", "", "6.0", "7.0"}},
     [](Table& rows, std::vector<int>& images) {
         // Both entries name Q:7: the first adds the row, the second finds it and replaces 4.0 and
         // 5.0 by 6.0 and 7.0.
         InsertRow(rows, images, 6, {"UDP", "", "Q:7", "", "", "6.0", "7.0", ""}, 6);
     }},
    {"UdpEntryCandidateMayBeANewTcpRow", {{"Z:9", "R:9", "1.0", "1.0"}}, {{"Z:9", "", "2.0", "2.0"}},
     [](Table& rows, std::vector<int>& images) {
         // The TCP row goes in first and moves the UDP rows to 5 and 6, which makes 7 the end of
         // the list for the UDP row below.
         InsertRow(rows, images, 4, {"TCP", "", "Z:9", "R:9", kEstablished, "1.0", "1.0", ""}, 6);
         InsertRow(rows, images, 7, {"UDP", "", "Z:9", "", "", "2.0", "2.0", ""}, 6);
     }},
    {"WithoutUdpRowsTcpEntriesSeeTheWholeListAndAppend", {{"A:1", "R:9", "1.0", "1.0"}}, {},
     [](Table& rows, std::vector<int>& images) {
         // The list has four rows here, so index 4 appends. Of the two A:1 rows the later one, row
         // 1, lends its state, path and image.
         InsertRow(rows, images, 4, {"TCP", "", "A:1", "R:9", "ESTABLISHED", "1.0", "1.0", "/p1"}, 1);
     },
     {}},
};

class TrafficRateTest : public MonitorPageTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(TrafficRateTest, PutsEachEntryWhereItBelongs) {
    const RateCase& c = GetParam();
    // The page lists its endpoints before the rate answer is queued, so the rates meet a complete
    // list.
    OpenPage(EndpointList(kTcp, c.udpRows));
    Table expected = ListedRows();
    // ListedRows builds both UDP rows in any case; the resize drops them for the case without,
    // leaving 4 rows instead of 6.
    expected.resize(kTcp.size() + c.udpRows.size());
    std::vector<int> images;
    for (size_t row = 0; row < expected.size(); ++row) images.push_back(static_cast<int>(row));
    c.expect(expected, images);

    Answer("GETPORTLISTMONITOR", RateList(c.tcp, c.udp));
    // Advancing the clock by the rate timer's interval lets one update run, which takes the queued
    // answer.
    m_windows.Advance(4000);
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Images(), images);
    // The source is the same for the borrowed and the default images, so it is the index
    // comparison above that tells them apart.
    for (size_t row = 0; row < images.size(); ++row) EXPECT_EQ(IconSource(images[row]), "icon 13040");
}

INSTANTIATE_TEST_SUITE_P(Rules, TrafficRateTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RateCase>& info) { return info.param.name; });

TEST_F(MonitorPageTest, RateAnswersGoToTheDebuggerOutputAndAnEmptyOneChangesNothing) {
    OpenPage(EndpointList(kTcp, kUdp));
    const std::string rates = RateList({{"A:1", "R:1", "1.0", "1.0"}}, {});
    // Answers are used in the order queued: the first interval gets the empty one and leaves the
    // rows alone, the second gets the rates.
    Answer("GETPORTLISTMONITOR", "");
    Answer("GETPORTLISTMONITOR", rates);
    m_windows.Advance(4000);
    EXPECT_EQ(Rows(), ListedRows());
    m_windows.Advance(4000);
    EXPECT_EQ(TakeAnswerOutput(), (Texts{rates}));
    EXPECT_EQ(Rows()[0][5], "1.0");
}

TEST_F(MonitorPageTest, RefusedRateAnswerIsShownAndChangesNothing) {
    OpenPage(EndpointList(kTcp, kUdp));
    Answer("GETPORTLISTMONITOR", "<PortList><TCP><Local>A:1");
    // The box appears while the clock advances, so its reply has to be queued beforehand.
    ExpectMessageBox();
    m_windows.Advance(4000);
    EXPECT_EQ(TakeMessageBoxes(), (Texts{"更新端口流量信息出错！"}));
    EXPECT_EQ(TakeAnswerOutput(), (Texts{"<PortList><TCP><Local>A:1"}));
    EXPECT_EQ(Rows(), ListedRows());
    EXPECT_EQ(DueIn(1), 4000);  // restarted after the message
}

TEST_F(MonitorPageTest, NewTcpRowWithoutCandidateLooksUpTheConnectedText) {
    OpenPage(EndpointList(kTcp, kUdp));
    Answer("GETPORTLISTMONITOR", RateList({{"Z:9", "R:9", "1.0", "1.0"}, {"Y:9", "R:9", "1.0", "1.0"}}, {}));
    m_windows.Advance(4000);
    int traces = 0;
    // Neither local text is listed, so both new rows need the connected text and look it up
    // separately. A matching entry adds 1 to the sum.
    for (const std::string& entry : TakeDebugOutput()) traces += entry == "IDS_MIB_TCP_STATE_ESTAB连接(语言包没有定义这个语言)";
    EXPECT_EQ(traces, 2);
}

}  // namespace
