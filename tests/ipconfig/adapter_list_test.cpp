// Start-up, the adapter table read from the service and the chosen adapter's own record.
#include <cctype>

#include "ipconfig_fixture.h"

namespace {

using ::testing::ElementsAre;

// Flattens a record into ten strings, the nine text members first and Number last as decimal text,
// so that one ElementsAre compares the whole record. Expected lists must keep this order: in the
// first one below, "13011800" stands for CommandNumber and the closing "0" for Number.
std::vector<std::string> Fields(const CommandRecord& record) {
    std::vector<std::string> fields;
    for (const CString* text : {&record.CommandNumber, &record.FunctionModule, &record.Category, &record.CommandName,
                                &record.Spare1, &record.CommandTag, &record.ParamText, &record.TypeText, &record.Spare2})
        fields.push_back(ToUtf8(*text));
    fields.push_back(std::to_string(record.Number));
    return fields;
}

// The indexes 7, 3 and 12 differ from the list positions 0, 1 and 2 and are not sorted. A page
// that sent the position in place of the adapter's index, or sorted the entries, would therefore
// fail the tests below.
const std::string kThreeAdapters =
    AdapterAnswer({FixedAdapter("7", "eth0", "192.0.2.10", "255.255.255.0", "192.0.2.1"),
                   DhcpAdapter("3", "wlan0", "198.51.100.23", "198.51.100.1"),
                   FixedAdapter("12", "vnet0", "10.10.0.1", "255.0.0.0", "10.10.0.254", "10.0.0.1")});

TEST_F(IpConfigTest, StartUpSetsCaptionsAndViewModeAndShowsTheFirstAdapter) {
    // The answers must be queued before the page is shown, because showing it already sends all
    // four commands.
    QueueRefresh(kThreeAdapters);
    CIPConfig& page = ShowPage<CIPConfig>();

    const auto records = TakeRecords();
    // This must be an ASSERT: with fewer records the indexing below would run past the end of the
    // vector.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_THAT(Fields(records[0]), ElementsAre("13011800", "NetWorkFun", "NET", "GETADAPTERCONFIGINFO", "",
                                                "IPCONFIG_GETADAPTERCONFIGINFO", "", "", "", "0"));
    EXPECT_THAT(Fields(records[1]),
                ElementsAre("13011600", "NetWorkFun", "NET", "GETDNSINFO", "", "IPCONFIG_GETDNSINFO", "", "", "", "0"));
    EXPECT_THAT(Fields(records[2]), ElementsAre("13011700", "NetWorkFun", "NET", "GETDHCPINFO", "",
                                                "IPCONFIG_GETDHCPINFO", "SZ**eth0", "SZ", "", "0"));
    // The connection query carries two parameters, each written as type, "**" and value and joined
    // by "%%". For the first entry they are the name eth0 and the index 7, and the type text
    // "SZDW" names both types in the same order.
    EXPECT_THAT(Fields(records[3]), ElementsAre("13011500", "NetWorkFun", "NET", "GETCONNINFO", "",
                                                "IPCONFIG_GETCONNINFO", "SZ**eth0%%DW**7", "SZDW", "", "0"));

    // Captions come from the string table, each lookup with its trace line.
    EXPECT_EQ(Text(IDC_IPCONFIG_ADAPTER_LABEL), "网络适配器:");
    EXPECT_EQ(Text(IDC_IPCONFIG_LEASE_EXPIRES_LABEL), "租约过期:");
    EXPECT_EQ(Text(IDCANCEL), "取消");
    EXPECT_EQ(Text(IDC_IPCONFIG_HEADING), "网络连接设置");
    // The tab title at construction, the 23 captions in string-table order, then Modify.
    const auto output = TakeDebugOutput();
    // One title, 23 captions and the Modify caption fill positions 0 to 24, the highest one read
    // below. More lines may follow, so the size is a lower bound.
    ASSERT_GE(output.size(), 25u);
    EXPECT_EQ(output[0], "IDS_TITLENETWORKCONFIG网络配置(语言包没有定义这个语言)");
    EXPECT_EQ(output[1], "IDS_NCNETWORKADAPTER网络适配器:(语言包没有定义这个语言)");
    EXPECT_EQ(output[22], "IDS_NCOK确定(语言包没有定义这个语言)");
    EXPECT_EQ(output[23], "IDS_NCCANCLE取消(语言包没有定义这个语言)");
    EXPECT_EQ(output[24], "IDS_IPCONFIGOKBTNMODIFY修改(语言包没有定义这个语言)");

    ExpectHeadingFont(IDC_IPCONFIG_HEADING);

    // View mode: Modify, no Cancel, nothing to type into.
    EXPECT_EQ(Text(IDOK), kModify);
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_FALSE(Enabled(IDCANCEL));
    EXPECT_FALSE(Visible(IDCANCEL));
    for (int id : {IDC_IPCONFIG_MAC_ADDRESS, IDC_IPCONFIG_AUTO_IP, IDC_IPCONFIG_AUTO_DNS, IDC_IPCONFIG_IP_ADDRESS,
                   IDC_IPCONFIG_SUBNET_MASK, IDC_IPCONFIG_GATEWAY, IDC_IPCONFIG_PREFERRED_DNS,
                   IDC_IPCONFIG_ALTERNATE_DNS})
        EXPECT_FALSE(Enabled(id)) << id;
    // The list stays open in view mode, since looking at another adapter needs no editing.
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_ADAPTER_LIST));

    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).entries.size(), 3u);
    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).curSel, 0);
    // The last part of the test adapters' MAC is their index, so the 7 shows that the first group
    // of the answer is displayed.
    EXPECT_EQ(Text(IDC_IPCONFIG_MAC_ADDRESS), "52:54:00:00:00:7");
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "192.0.2.10");
    EXPECT_EQ(Text(IDC_IPCONFIG_DURATION), "00: 00: 00");
    EXPECT_TRUE(m_windows.TimerRunning(page, 1));
    EXPECT_FALSE(RetryArmed(page));
}

TEST_F(IpConfigTest, EntriesFollowTheAnswerAndEachStandsForItsGroup) {
    CIPConfig& page = OpenPage(kThreeAdapters);
    EXPECT_THAT(Control(IDC_IPCONFIG_ADAPTER_LIST).entries,
                ElementsAre(CString(u"eth0 adapter"), CString(u"wlan0 adapter"), CString(u"vnet0 adapter")));

    // Choosing an entry sends three queries but does not read the adapter table again, so answers
    // for one display are enough. They have to be in place before the choice is made.
    QueueDisplay();
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 1));
    EXPECT_EQ(Text(IDC_IPCONFIG_MAC_ADDRESS), "52:54:00:00:00:3");
    EXPECT_EQ(Text(IDC_IPCONFIG_STATUS), "已连接");
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "198.51.100.23");
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), "255.255.255.0");
    EXPECT_EQ(Text(IDC_IPCONFIG_GATEWAY), "198.51.100.1");
    EXPECT_TRUE(Checked(IDC_IPCONFIG_AUTO_IP));
    // Start-up records are already gone after OpenPage, so these three come from the choice alone.
    const auto records = TakeRecords();
    EXPECT_THAT(Names(records), ElementsAre("GETDNSINFO", "GETDHCPINFO", "GETCONNINFO"));
    // Entry 1 is wlan0 with index 3: both queries must name the group behind the entry, and the
    // second one sends 3, not the position 1.
    EXPECT_EQ(ToUtf8(records[1].ParamText), "SZ**wlan0");
    EXPECT_EQ(ToUtf8(records[2].ParamText), "SZ**wlan0%%DW**3");

    QueueDisplay();
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 2));
    EXPECT_FALSE(Checked(IDC_IPCONFIG_AUTO_IP));
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "10.10.0.1");
    // The earlier records were taken above, so counting starts at 0 again and position 2 is the
    // connection query of this choice.
    EXPECT_EQ(ToUtf8(TakeRecords()[2].ParamText), "SZ**vnet0%%DW**12");
}

// One answer from the service and what the page must make of it: the list entries in order, then
// the MAC and the automatic addressing box of the first adapter. The text in what becomes part of
// the test's name.
struct GroupCase {
    const char* what;
    std::vector<AdapterGroup> groups;
    std::vector<std::string> entries;
    std::string mac;
    bool autoIp;
};

class AdapterGroupTest : public IpConfigTest, public ::testing::WithParamInterface<GroupCase> {};

// No entry is chosen here, so the MAC and the box show what start-up displayed for the first
// group.
TEST_P(AdapterGroupTest, ListAndFirstAdapter) {
    OpenPage(AdapterAnswer(GetParam().groups));
    std::vector<std::string> entries;
    for (const CString& entry : Control(IDC_IPCONFIG_ADAPTER_LIST).entries) entries.push_back(ToUtf8(entry));
    EXPECT_EQ(entries, GetParam().entries);
    EXPECT_EQ(Text(IDC_IPCONFIG_MAC_ADDRESS), GetParam().mac);
    EXPECT_EQ(Checked(IDC_IPCONFIG_AUTO_IP), GetParam().autoIp);
}

// Eleven is one more than the page shows, which makes a10 the adapter that must be left out.
std::vector<AdapterGroup> ElevenAdapters() {
    std::vector<AdapterGroup> groups;
    for (int i = 0; i < 11; ++i)
        groups.push_back(FixedAdapter(std::to_string(i), "a" + std::to_string(i), "10.0.0.1", "255.0.0.0", "10.0.0.254"));
    return groups;
}

// Builds the expected entries from a0 upwards: Descs(10) ends with "a9 adapter".
std::vector<std::string> Descs(int count) {
    std::vector<std::string> descs;
    for (int i = 0; i < count; ++i) descs.push_back("a" + std::to_string(i) + " adapter");
    return descs;
}

const AdapterGroup kEth0 = FixedAdapter("1", "eth0", "192.0.2.10", "255.255.255.0", "192.0.2.1");

// A missing MAC leaves the field empty but keeps the entry. An empty Name drops its own group and
// the ones after it, so wlan0 in third place is not listed either. A DHCP server ticks the box
// even for an adapter built with fixed addressing, provided the group has "DhcpEnabled".
INSTANTIATE_TEST_SUITE_P(
    Answers, AdapterGroupTest,
    ::testing::Values(
        GroupCase{"no MAC", {Without(kEth0, "MAC")}, {"eth0 adapter"}, "", false},
        // The DHCP elements are read only after "DhcpEnabled": a server without it does not count.
        GroupCase{"no DhcpEnabled", {Without(With(kEth0, "DhcpServer", "192.0.2.1"), "DhcpEnabled")},
                  {"eth0 adapter"}, "52:54:00:00:00:1", false},
        GroupCase{"DHCP server", {With(kEth0, "DhcpServer", "192.0.2.1")}, {"eth0 adapter"}, "52:54:00:00:00:1", true},
        GroupCase{"empty Name ends the list",
                  {kEth0, With(FixedAdapter("2", "x", "10.0.0.2", "255.0.0.0", "10.0.0.1"), "Name", ""),
                   FixedAdapter("3", "wlan0", "10.0.0.3", "255.0.0.0", "10.0.0.1")},
                  {"eth0 adapter"}, "52:54:00:00:00:1", false},
        GroupCase{"more than 10", ElevenAdapters(), Descs(10), "52:54:00:00:00:0", false},
        // A group ends at the next "Index": what it lacks is not taken from the adapter after it.
        GroupCase{"no MAC before one with it",
                  {Without(kEth0, "MAC"), FixedAdapter("2", "wlan0", "10.0.0.2", "255.0.0.0", "10.0.0.1")},
                  {"eth0 adapter", "wlan0 adapter"}, "", false},
        GroupCase{"no DhcpEnabled before a DHCP adapter",
                  {Without(kEth0, "DhcpEnabled"),
                   With(FixedAdapter("2", "wlan0", "10.0.0.2", "255.0.0.0", "10.0.0.1"), "DhcpServer", "192.0.2.1")},
                  {"eth0 adapter", "wlan0 adapter"}, "52:54:00:00:00:1", false}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names and needs them to be
        // unique, so "no MAC" becomes "no_MAC". Two descriptions that differ just in spaces or
        // punctuation would collide.
        std::string name = info.param.what;
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(IpConfigTest, MoreThanTenAdaptersAreReportedOnTheDebuggerOutput) {
    QueueRefresh(AdapterAnswer(ElevenAdapters()));
    ShowPage<CIPConfig>();
    // The caption traces of start-up land in the same output, so the line is searched for and not
    // expected at a fixed position.
    const auto output = TakeDebugOutput();
    EXPECT_NE(std::find(output.begin(), output.end(),
                        "IPCONFIG_GETADAPTERCONFIGINFO: more than 10 adapters; the others are not shown"),
              output.end());
}

TEST_F(IpConfigTest, EmptyAnswerAtStartUpShowsTheMessageAndSendsNothingElse) {
    // One answer is enough, since the page stops after an empty table and sends none of the
    // display queries.
    Answer("GETADAPTERCONFIGINFO", "");
    // The box appears while the page is being shown, so it has to be announced first.
    ExpectMessageBox();
    ShowPage<CIPConfig>();
    EXPECT_THAT(TakeMessageBoxes(), ElementsAre("无法取得任何可用的网卡配置信息！"));
    EXPECT_THAT(Names(TakeRecords()), ElementsAre("GETADAPTERCONFIGINFO"));
    EXPECT_TRUE(Control(IDC_IPCONFIG_ADAPTER_LIST).entries.empty());
    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).curSel, -1);
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "");
    EXPECT_EQ(Text(IDC_IPCONFIG_MAC_ADDRESS), "");
}

TEST_F(IpConfigTest, AnswerThatIsNotXmlLeavesTheTableWithoutAMessage) {
    // Text that cannot be parsed ends start-up after the first command just as an empty answer
    // does, but no box is expected here.
    Answer("GETADAPTERCONFIGINFO", "service not ready");
    ShowPage<CIPConfig>();
    EXPECT_THAT(Names(TakeRecords()), ElementsAre("GETADAPTERCONFIGINFO"));
    EXPECT_TRUE(Control(IDC_IPCONFIG_ADAPTER_LIST).entries.empty());
}

// The parameters of a command are joined by "%%" with no escape: a name holding it would be read
// by the service as other parameters.
TEST_F(IpConfigTest, AdapterNameHoldingTheSeparatorIsNotSent) {
    // Put into a command, this name would give "SZ**a%%DW**9", which reads as an adapter "a"
    // followed by a number 9.
    Answer("GETADAPTERCONFIGINFO", AdapterAnswer({FixedAdapter("1", "a%%DW**9", "10.0.0.1", "255.0.0.0", "10.0.0.254")}));
    // The DNS query has no parameters, so the name does not stop it and it still needs an answer.
    Answer("GETDNSINFO", "<DNSInfo/>");
    // Two boxes, one for the DHCP query and one for the connection query, as both would carry the
    // name.
    ExpectMessageBox();
    ExpectMessageBox();
    ShowPage<CIPConfig>();
    EXPECT_THAT(Names(TakeRecords()), ElementsAre("GETADAPTERCONFIGINFO", "GETDNSINFO"));
    EXPECT_THAT(TakeMessageBoxes(), ElementsAre("无法取得该连接DHCP配置信息！", "无法取得该连接的详细配置信息！"));
    const auto output = TakeDebugOutput();
    // Each of the two withheld queries writes its own line.
    EXPECT_EQ(std::count(output.begin(), output.end(),
                         "not sent: the adapter name \"a%%DW**9\" holds the parameter separator %%"),
              2);
}

}  // namespace
