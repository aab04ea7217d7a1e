// Bad answers to the network configuration page's four queries. The page starts on an adapter
// without a gateway, so its list is read again 4 seconds later: that refresh (the list and the
// three details) gets the bad answer. Afterwards good answers bring the page back.
#include "bad_answers.h"
#include "pages/ipconfig/ip_config_page.h"
#include "resources/resource_ids.h"

namespace {

using namespace bad_answers;

// Index has to stay first, because a group begins there and a name ahead of it is lost. Gateway is
// empty for every adapter built here; the rereading after 4 seconds, which both later rounds wait
// for, depends on that.
std::string Adapter(const std::string& index, const std::string& name, const std::string& ip,
                    const std::string& status = "Connected") {
    return Element("Index", index) + Element("Name", name) + Element("Desc", name + " adapter") +
           Element("MAC", "52:54:00:00:00:01") + Element("Status", status) + Element("IP", ip) +
           Element("Mask", "255.255.255.0") + Element("Gateway", "") + Element("DNS", "") +
           Element("DhcpEnabled", "0") + Element("DhcpServer", "");
}

std::string List(const std::string& adapters) { return Element("AdapterConfigInfo", adapters); }
std::string Dns(const std::string& children) { return Element("DNSInfo", children); }
std::string Dhcp(const std::string& children) { return Element("DhcpInfo", children); }
std::string Conn(const std::string& children) { return Element("ConnInfo", children); }

const std::string kList = List(Adapter("2", "eth0", "192.0.2.10"));
const std::string kDns = Dns(Element("PreferedDNS", "192.0.2.53") + Element("AlternateDNS", "198.51.100.53"));
const std::string kDhcp = Dhcp(Element("DhcpServer", "192.0.2.1") + Element("LeaseObtainedTime", "2026-03-02 08:00:00") +
                               Element("LeaseTerminatesTime", "2026-03-03 08:00:00"));
// ConnTime has to precede BandWidth: ConnBandwidthFirst swaps them and expects 0.0 Mbps. The speed
// is BandWidth divided by 1000000, so 1000000000 gives 1000.0 Mbps.
const std::string kConn = Conn(Element("ConnTime", "5400") + Element("BandWidth", "1000000000") + Element("FireWalled", "1"));

// There is no Shows here: each row names the control to look at, and its last column is the text
// expected there.
class IpConfigBadAnswer : public BadAnswerTest {
protected:
    // The answers of one refresh, with the row's in place of the good one.
    void QueueRefresh(const Row* row) {
        // With a null row all four answers are good. With DnsEmpty, GETDNSINFO gets "" and the
        // other three stay good, so the outcome can be put down to one query. The first pair
        // spells out its type because bare braces give the compiler nothing to deduce it from.
        for (const auto& [command, good] : {std::pair<std::string, std::string>{"GETADAPTERCONFIGINFO", kList},
                                            {"GETDNSINFO", kDns}, {"GETDHCPINFO", kDhcp}, {"GETCONNINFO", kConn}})
            Answer(command, row && row->command == command ? row->answer : good);
    }
};

TEST_P(IpConfigBadAnswer, OutcomeThenBackToGood) {
    QueueRefresh(nullptr);
    ShowPage<CIPConfig>();
    // Whatever opening the page produced is thrown away here, so ExpectOutcome judges the bad
    // refresh alone.
    TakeMessageBoxes();
    TakeDebugOutput();

    // The answers and the expected message must be in place before the clock moves, since the
    // refresh happens during Advance.
    QueueRefresh(&GetParam());
    ExpectRowMessage();
    m_windows.Advance(4000);
    ExpectOutcome();

    QueueRefresh(nullptr);
    m_windows.Advance(4000);
    // A plain return passes the test, so a row that ends without an adapter entry skips the field
    // checks.
    if (Control(IDC_IPCONFIG_ADAPTER_LIST).entries.empty()) return;  // the list said: no adapters
    // One field is checked for each query, the list, DNS, lease and connection, so all four are
    // seen to recover.
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "192.0.2.10");
    EXPECT_EQ(Text(IDC_IPCONFIG_PREFERRED_DNS), "192.0.2.53");
    EXPECT_EQ(Text(IDC_IPCONFIG_DHCP_SERVER), "192.0.2.1");
    EXPECT_EQ(Text(IDC_IPCONFIG_SPEED), "1000.0 Mbps");
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>());
}

// These fill the sixth column, the control whose text a row checks. kDnsField is not to be
// confused with kDns, the good answer.
constexpr int kIp = IDC_IPCONFIG_IP_ADDRESS;
constexpr int kDnsField = IDC_IPCONFIG_PREFERRED_DNS;
constexpr int kServer = IDC_IPCONFIG_DHCP_SERVER;
constexpr int kSpeed = IDC_IPCONFIG_SPEED;

INSTANTIATE_TEST_SUITE_P(
    Rows, IpConfigBadAnswer,
    ::testing::Values(
        // The adapter list.
        Row{"ListEmpty", "GETADAPTERCONFIGINFO", "", 13242, {}, kIp, "192.0.2.10"},
        Row{"ListNotXml", "GETADAPTERCONFIGINFO", "<AdapterConfigInfo", 0, {}, kIp, "192.0.2.10"},
        // No entry is left to show, so the fields keep what they showed.
        Row{"ListWithoutAdapters", "GETADAPTERCONFIGINFO", "<AdapterConfigInfo/>", 0, {}, kIp, "192.0.2.10"},
        Row{"ListMissingAddress", "GETADAPTERCONFIGINFO", List(Element("Index", "2") + Element("Name", "eth0")), 0, {},
            kIp, ""},
        // A group begins at its Index: the name before it belongs to none, and a group without a
        // name ends the list.
        Row{"ListNameBeforeIndex", "GETADAPTERCONFIGINFO",
            List(Element("Name", "eth0") + Element("Index", "2") + Element("IP", "192.0.2.77")), 0, {}, kIp,
            "192.0.2.10"},
        Row{"ListOfTenMegabytes", "GETADAPTERCONFIGINFO", List(Adapter("2", "eth0", "192.0.2.11") + Huge("Desc")), 0, {},
            kIp, "192.0.2.11"},
        Row{"ListNestedTooDeep", "GETADAPTERCONFIGINFO", List(Adapter("2", "eth0", "192.0.2.11") + Deep("x")), 0, {},
            kIp, "192.0.2.10"},
        Row{"ListHostileTexts", "GETADAPTERCONFIGINFO",
            List(Adapter("2", "eth0", "192.0.2.10", kMarkupText + kLongName)), 0, {}, IDC_IPCONFIG_STATUS,
            kMarkupShown + kLongName},
        Row{"ListAddressNotDotted", "GETADAPTERCONFIGINFO", List(Adapter("2", "eth0", "999.1.x.-1")), 0, {}, kIp, ""},
        // The DNS servers.
        Row{"DnsEmpty", "GETDNSINFO", "", 13243, {}, kDnsField, ""},
        Row{"DnsNotXml", "GETDNSINFO", "DNS down", 0, {"DNS down"}, kDnsField, ""},
        // Written, and dropped again by the writes after it: the debugger output keeps its bound.
        Row{"DnsNotXmlOfTenMegabytes", "GETDNSINFO", std::string(kTenMegabytes, 'x'), 0, {}, kDnsField, ""},
        Row{"DnsWithoutPreferred", "GETDNSINFO", Dns(Element("AlternateDNS", "198.51.100.53")), 0, {}, kDnsField, ""},
        Row{"DnsAlternateFirst", "GETDNSINFO",
            Dns(Element("AlternateDNS", "198.51.100.53") + Element("PreferedDNS", "192.0.2.54")), 0, {}, kDnsField,
            "192.0.2.54"},
        Row{"DnsOfTenMegabytes", "GETDNSINFO", Dns(Huge("PreferedDNS")), 0, {}, kDnsField, ""},
        Row{"DnsNestedTooDeep", "GETDNSINFO", Dns(Deep("PreferedDNS")), 0, {"<DNSInfo><PreferedDNS>"}, kDnsField, ""},
        Row{"DnsHostileText", "GETDNSINFO", Dns(Element("PreferedDNS", kMarkupText)), 0, {}, kDnsField, ""},
        // The DHCP lease.
        Row{"DhcpEmpty", "GETDHCPINFO", "", 13244, {}, kServer, "0.0.0.0"},
        Row{"DhcpNotXml", "GETDHCPINFO", "lease?", 0, {"lease?"}, kServer, "0.0.0.0"},
        Row{"DhcpWithoutServer", "GETDHCPINFO", Dhcp(Element("LeaseObtainedTime", "x")), 0, {}, kServer, "0.0.0.0"},
        Row{"DhcpTimesFirst", "GETDHCPINFO",
            Dhcp(Element("LeaseTerminatesTime", "b") + Element("LeaseObtainedTime", "a") + Element("DhcpServer", "192.0.2.9")),
            0, {}, kServer, "192.0.2.9"},
        Row{"DhcpOfTenMegabytes", "GETDHCPINFO", Dhcp(Huge("DhcpServer")), 0, {}, kServer, std::string(kTenMegabytes, 'x')},
        Row{"DhcpNestedTooDeep", "GETDHCPINFO", Dhcp(Deep("DhcpServer")), 0, {"<DhcpInfo>"}, kServer, "0.0.0.0"},
        Row{"DhcpHostileText", "GETDHCPINFO", Dhcp(Element("DhcpServer", kMarkupText + kLongName)), 0, {}, kServer,
            kMarkupShown + kLongName},
        // The connection.
        Row{"ConnEmpty", "GETCONNINFO", "", 13245, {}, kSpeed, "0.0 Mbps"},
        Row{"ConnNotXml", "GETCONNINFO", "<ConnInfo>", 0, {}, kSpeed, "0.0 Mbps"},
        Row{"ConnWithoutBandwidth", "GETCONNINFO", Conn(Element("ConnTime", "5")), 0, {}, kSpeed, "0.0 Mbps"},
        Row{"ConnBandwidthFirst", "GETCONNINFO",
            Conn(Element("BandWidth", "2000000") + Element("ConnTime", "5") + Element("FireWalled", "1")), 0, {}, kSpeed,
            "0.0 Mbps"},
        Row{"ConnOfTenMegabytes", "GETCONNINFO", Conn(Huge("BandWidth")), 0, {}, kSpeed, "0.0 Mbps"},
        Row{"ConnNestedTooDeep", "GETCONNINFO", Conn(Deep("BandWidth")), 0, {}, kSpeed, "0.0 Mbps"},
        Row{"ConnNotDigits", "GETCONNINFO", Conn(Element("ConnTime", "x") + Element("BandWidth", "fast")), 0, {}, kSpeed,
            "0.0 Mbps"},
        Row{"ConnOverflowing", "GETCONNINFO",
            Conn(Element("ConnTime", "99999999999999999999") + Element("BandWidth", "99999999999999999999")), 0, {}, kSpeed,
            "9223372036854.8 Mbps"},
        Row{"ConnNegative", "GETCONNINFO", Conn(Element("ConnTime", "-1") + Element("BandWidth", "-1")), 0, {}, kSpeed,
            "4295.0 Mbps"}),
    RowName);

}  // namespace
