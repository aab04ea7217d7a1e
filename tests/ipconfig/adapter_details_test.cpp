// The three detail queries of an adapter display and the clock that shows the duration.
#include "ipconfig_fixture.h"

namespace {

using ::testing::ElementsAre;

// A fixed-address adapter in which only the DNS text varies; several servers are separated by a
// space.
AdapterGroup AdapterWithDns(const std::string& dns) {
    return FixedAdapter("1", "eth0", "192.0.2.10", "255.255.255.0", "192.0.2.1", dns);
}

// The servers come from two places: the adapter's own list and the answer to the system query. The
// last three fields are what the page should show.
struct DnsCase {
    const char* what;
    std::string adapterDns;
    std::string systemAnswer;
    bool autoDns;
    std::string preferred, alternate;
};

class DnsFieldsTest : public IpConfigTest, public ::testing::WithParamInterface<DnsCase> {};

// The adapter's own servers fill the fields first, then the system answer may replace them.
TEST_P(DnsFieldsTest, AdapterServersThenSystemServers) {
    const DnsCase& c = GetParam();
    DisplayAnswers answers;
    answers.dns = c.systemAnswer;
    OpenPage(AdapterAnswer({AdapterWithDns(c.adapterDns)}), answers);
    EXPECT_EQ(Checked(IDC_IPCONFIG_AUTO_DNS), c.autoDns);
    EXPECT_EQ(Text(IDC_IPCONFIG_PREFERRED_DNS), c.preferred);
    EXPECT_EQ(Text(IDC_IPCONFIG_ALTERNATE_DNS), c.alternate);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, DnsFieldsTest,
    ::testing::Values(
        DnsCase{"TwoOwnServers", "10.0.0.1 10.0.0.2", "<DNSInfo/>", false, "10.0.0.1", "10.0.0.2"},
        DnsCase{"OneOwnServer", "10.0.0.1", "<DNSInfo/>", false, "10.0.0.1", ""},
        DnsCase{"NoOwnServers", "", "<DNSInfo/>", true, "", ""},
        DnsCase{"SystemServersWin", "10.0.0.1 10.0.0.2", DnsAnswer("192.0.2.53", "198.51.100.53"), false,
                "192.0.2.53", "198.51.100.53"},
        DnsCase{"EmptySystemServerKeepsTheOwn", "10.0.0.1 10.0.0.2", DnsAnswer("", "198.51.100.53"), false,
                "10.0.0.1", "198.51.100.53"},
        DnsCase{"SystemServersWithAutomaticDns", "", DnsAnswer("192.0.2.53", ""), true, "192.0.2.53", ""},
        DnsCase{"AlternateWithoutPreferredIsIgnored", "10.0.0.1",
                "<DNSInfo><AlternateDNS>198.51.100.53</AlternateDNS></DNSInfo>", false, "10.0.0.1", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// Goes from two servers to one to none, so a field that is not cleared on a switch would still
// show the previous adapter's server.
TEST_F(IpConfigTest, DnsFieldsKeepNothingOfTheAdapterShownBefore) {
    CIPConfig& page = OpenPage(AdapterAnswer({AdapterWithDns("10.0.0.1 10.0.0.2"),
                                              With(AdapterWithDns("10.0.0.9"), "Name", "eth1"),
                                              With(AdapterWithDns(""), "Name", "eth2")}));
    // Choosing an adapter runs its detail queries again, so their answers have to be queued before
    // the choice.
    QueueDisplay();
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 1));
    EXPECT_EQ(Text(IDC_IPCONFIG_PREFERRED_DNS), "10.0.0.9");
    EXPECT_EQ(Text(IDC_IPCONFIG_ALTERNATE_DNS), "");
    QueueDisplay();
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 2));
    EXPECT_EQ(Text(IDC_IPCONFIG_PREFERRED_DNS), "");
    EXPECT_TRUE(Checked(IDC_IPCONFIG_AUTO_DNS));
}

const std::string kOneAdapter = AdapterAnswer({AdapterWithDns("")});

// The first three fields are the raw texts of the connection answer, the other three what the page
// shows for them.
struct ConnCase {
    std::string seconds, bandwidth, firewalled;
    std::string duration, speed, firewall;
};

class ConnInfoTest : public IpConfigTest, public ::testing::WithParamInterface<ConnCase> {};

// The duration appears with the next tick of the clock, one second on.
TEST_P(ConnInfoTest, ShownAfterTheNextTick) {
    const ConnCase& c = GetParam();
    DisplayAnswers answers;
    answers.conn = ConnAnswer(c.seconds, c.bandwidth, c.firewalled);
    OpenPage(kOneAdapter, answers);
    // The spaces mark the text set before the clock has ticked; a tick writes the duration without
    // them.
    EXPECT_EQ(Text(IDC_IPCONFIG_DURATION), "00: 00: 00");
    EXPECT_EQ(Text(IDC_IPCONFIG_SPEED), c.speed);
    EXPECT_EQ(Text(IDC_IPCONFIG_FIREWALL), c.firewall);
    m_windows.Advance(1000);
    EXPECT_EQ(Text(IDC_IPCONFIG_DURATION), c.duration);
}

// The tick adds one second, so 3725 shows as 01:02:06. Whole days are dropped: 90061 is a day,
// 1:01:01, and 86399 turns over to 00:00:00. "-1" is read as 4294967295; with the tick it leaves
// 23296 seconds after whole days, 06:28:16, so the count does not wrap at 32 bits. Speeds are
// rounded to one decimal, and a firewall value other than zero means enabled, while "x" counts as
// zero.
INSTANTIATE_TEST_SUITE_P(Answers, ConnInfoTest,
                         ::testing::Values(ConnCase{"0", "100000000", "1", "00:00:01", "100.0 Mbps", "已启用"},
                                           ConnCase{"3725", "54000000", "0", "01:02:06", "54.0 Mbps", "已禁用"},
                                           ConnCase{"90061", "1500000", "2", "01:01:02", "1.5 Mbps", "已启用"},
                                           ConnCase{"86399", "1050000", "-1", "00:00:00", "1.1 Mbps", "已启用"},
                                           // Taken as unsigned: never negative.
                                           ConnCase{"-1", "-1", "x", "06:28:16", "4295.0 Mbps", "已禁用"},
                                           // Links past 4.29 Gbit/s keep their speed.
                                           ConnCase{"0", "10000000000", "0", "00:00:01", "10000.0 Mbps", "已禁用"}));

// One detail query given a bad answer, with the message boxes and debugger output that should
// follow.
struct FailedQueryCase {
    const char* what;
    std::string command;
    std::string answer;
    std::vector<std::string> messages;
    bool answerOnDebuggerOutput;
};

class FailedQueryTest : public IpConfigTest, public ::testing::WithParamInterface<FailedQueryCase> {};

// All three queries get good answers except the one named by the case, so the checks also show
// that a failure does not spread to the fields of the others.
TEST_P(FailedQueryTest, ShowsPlaceholdersAndGoesOn) {
    const FailedQueryCase& c = GetParam();
    DisplayAnswers answers;
    answers.dhcp = DhcpAnswer("192.0.2.1", "2026-01-02 03:04:05", "2026-01-03 03:04:05");
    answers.conn = ConnAnswer("3725", "100000000", "1");
    if (c.command == "GETDNSINFO") answers.dns = c.answer;
    if (c.command == "GETDHCPINFO") answers.dhcp = c.answer;
    if (c.command == "GETCONNINFO") answers.conn = c.answer;
    QueueRefresh(AdapterAnswer({AdapterWithDns("10.0.0.1")}), answers);
    // Announced before the page is shown, because the boxes come up during the start.
    for (size_t i = 0; i < c.messages.size(); ++i) ExpectMessageBox();
    ShowPage<CIPConfig>();
    EXPECT_EQ(TakeMessageBoxes(), c.messages);
    const auto output = TakeDebugOutput();
    EXPECT_EQ(std::count(output.begin(), output.end(), c.answer), c.answerOnDebuggerOutput ? 1 : 0);
    // Each DHCP query ends with its trace, whatever the answer.
    EXPECT_EQ(std::count(output.begin(), output.end(), "\nUpdateDHCPInfo " + std::string(33, '!') + "\n"), 1);

    // The adapter's own server stays in every case, including those where the system DNS query
    // fails.
    EXPECT_EQ(Text(IDC_IPCONFIG_PREFERRED_DNS), "10.0.0.1");
    const bool dhcpFailed = c.command == "GETDHCPINFO";
    EXPECT_EQ(Text(IDC_IPCONFIG_DHCP_SERVER), dhcpFailed ? "0.0.0.0" : "192.0.2.1");
    EXPECT_EQ(Text(IDC_IPCONFIG_LEASE_OBTAINED), dhcpFailed ? "0-0-0 0:0:0" : "2026-01-02 03:04:05");
    EXPECT_EQ(Text(IDC_IPCONFIG_LEASE_EXPIRES), dhcpFailed ? "0-0-0 0:0:0" : "2026-01-03 03:04:05");
    const bool connFailed = c.command == "GETCONNINFO";
    EXPECT_EQ(Text(IDC_IPCONFIG_SPEED), connFailed ? "0.0 Mbps" : "100.0 Mbps");
    EXPECT_EQ(Text(IDC_IPCONFIG_FIREWALL), connFailed ? "已禁用" : "已启用");
    m_windows.Advance(1000);
    // Without a connection time the clock counts from zero, so one tick gives 00:00:01.
    EXPECT_EQ(Text(IDC_IPCONFIG_DURATION), connFailed ? "00:00:01" : "01:02:06");
}

// An empty answer brings up a message box for each query. An answer that is not XML brings none,
// and is written out for DNS and DHCP but not for the connection. A DHCP answer without a server
// counts as failed too: its lease times are replaced by placeholders although they were given.
INSTANTIATE_TEST_SUITE_P(
    Answers, FailedQueryTest,
    ::testing::Values(
        FailedQueryCase{"DnsEmpty", "GETDNSINFO", "", {"无法取得系统DNS服务器配置信息！"}, false},
        FailedQueryCase{"DnsNotXml", "GETDNSINFO", "resolver unreadable", {}, true},
        FailedQueryCase{"DhcpEmpty", "GETDHCPINFO", "", {"无法取得该连接DHCP配置信息！"}, false},
        FailedQueryCase{"DhcpNotXml", "GETDHCPINFO", "no lease <", {}, true},
        FailedQueryCase{"DhcpWithoutServer", "GETDHCPINFO", DhcpAnswer("", "2026-01-02", "2026-01-03"), {}, false},
        FailedQueryCase{"ConnEmpty", "GETCONNINFO", "", {"无法取得该连接的详细配置信息！"}, false},
        FailedQueryCase{"ConnNotXml", "GETCONNINFO", "link down", {}, false}),
    [](const auto& info) { return std::string(info.param.what); });

// 59 seconds and two ticks make 00:01:01. Choosing the second adapter restarts the count at 7200,
// but the field is written only by the tick, so the old time stands until the next one shows
// 02:00:01.
TEST_F(IpConfigTest, ClockKeepsCountingFromTheLastConnectionTime) {
    DisplayAnswers answers;
    answers.conn = ConnAnswer("59", "0", "0");
    CIPConfig& page = OpenPage(AdapterAnswer({AdapterWithDns(""), With(AdapterWithDns(""), "Name", "eth1")}), answers);
    m_windows.Advance(2000);
    EXPECT_EQ(Text(IDC_IPCONFIG_DURATION), "00:01:01");
    answers.conn = ConnAnswer("7200", "0", "0");
    QueueDisplay(answers);
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 1));
    EXPECT_EQ(Text(IDC_IPCONFIG_DURATION), "00:01:01");
    m_windows.Advance(1000);
    EXPECT_EQ(Text(IDC_IPCONFIG_DURATION), "02:00:01");
}

}  // namespace
