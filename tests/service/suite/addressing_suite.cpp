#include <regex>

#include "service_suite.h"

namespace service::suite {
namespace {

// Compared as a whole vector, so a missing, extra or reordered element fails. "Index" has to stay
// first, because Adapters() starts a new group at that name.
const std::vector<std::string> kAdapterElements = {
    "Index", "Name", "Desc", "MAC", "Status", "IP", "Mask", "Gateway",
    "DNS", "DhcpEnabled", "DhcpServer", "LeaseObtained", "LeaseExpires"};

bool IsDotted(const std::string& text) {
    static const std::regex dotted(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))");
    return std::regex_match(text, dotted);
}

// The root name selects the use: "REGIP" for the document that stores a configuration,
// "AdapterInfo" for the one that applies it. Values go in unescaped, so callers pass text without
// markup characters.
std::string RegIp(const std::string& root, const std::string& adapter, const std::string& ip, const std::string& mask,
                  const std::string& gateway, const std::string& dns) {
    return "<" + root + ">\n<AdapterName>" + adapter + "</AdapterName>\n<IP>" + ip + "</IP>\n<NetMask>" + mask +
           "</NetMask>\n<NetGate>" + gateway + "</NetGate>\n<DNSServer>" + dns + "</DNSServer>\n</" + root + ">\n";
}

}  // namespace

TEST_P(AddressingSuite, AdapterGroupsCarryEveryElementInReadingOrder) {
    const std::vector<Elements> adapters = Adapters();
    ASSERT_FALSE(adapters.empty());
    for (const Elements& adapter : adapters) {
        EXPECT_EQ(Names(adapter), kAdapterElements);
        EXPECT_FALSE(Text(adapter, "Name").empty());
        EXPECT_TRUE(IsDotted(Text(adapter, "IP"))) << Text(adapter, "IP");
        // An adapter without an address has no mask either.
        if (Text(adapter, "IP") == "0.0.0.0") EXPECT_EQ(Text(adapter, "Mask"), "");
        else EXPECT_TRUE(IsDotted(Text(adapter, "Mask"))) << Text(adapter, "Mask");
        EXPECT_TRUE(Text(adapter, "DhcpEnabled") == "0" || Text(adapter, "DhcpEnabled") == "1");
    }
    EXPECT_EQ(Text(AdapterNamed(m_machine.fixedAdapter), "DhcpEnabled"), "0");
    EXPECT_EQ(Text(AdapterNamed(m_machine.fixedAdapter), "DhcpServer"), "");
}

TEST_P(AddressingSuite, DetailQueriesAnswerInReadingOrder) {
    const Elements adapter = AdapterNamed(m_machine.fixedAdapter);
    const std::string name = Text(adapter, "Name");
    // Two fields joined by "%%", each behind its own type mark, with the types repeated in the
    // same order in "SZDW". For a name wlan0 and an index 2 the text is "SZ**wlan0%%DW**2".
    const Elements conn = Children(Send(Command::GetConnInfo, "SZ**" + name + "%%DW**" + Text(adapter, "Index"), "SZDW"));
    EXPECT_EQ(Names(conn), (std::vector<std::string>{"ConnTime", "BandWidth", "FireWalled"}));
    for (const Element& element : conn) EXPECT_TRUE(std::regex_match(element.second, std::regex(R"(\d+)"))) << element.second;

    // An adapter on fixed addressing has no lease, yet the three elements still have to be
    // present, in this order and with empty text.
    const Elements dhcp = Children(Send(Command::GetDhcpInfo, "SZ**" + name, "SZ"));
    EXPECT_EQ(dhcp, (Elements{{"DhcpServer", ""}, {"LeaseObtainedTime", ""}, {"LeaseTerminatesTime", ""}}));

    // A root without children is accepted, for a machine that has no DNS server to report; the
    // element names are checked only when there are some.
    const Elements dns = Children(Send(Command::GetDnsInfo));
    if (!dns.empty()) {
        EXPECT_EQ(Names(dns), (std::vector<std::string>{"PreferedDNS", "AlternateDNS"}));
        EXPECT_TRUE(IsDotted(Text(dns, "PreferedDNS")));
    }
}

TEST_P(AddressingSuite, QueriesForAnUnknownAdapterAnswerAnErrorText) {
    // Both commands look the adapter up by name. The refusal is told from an answer document by
    // its first character, which in a document is '<'.
    for (const auto& [command, param, type] : {std::tuple{Command::GetDhcpInfo, "SZ**no-such-adapter", "SZ"},
                                               std::tuple{Command::GetConnInfo, "SZ**no-such-adapter%%DW**1", "SZDW"}}) {
        const std::string answer = Send(command, param, type);
        EXPECT_FALSE(answer.empty());
        EXPECT_NE(answer.front(), '<') << answer;
    }
}

TEST_P(AddressingSuite, FixedConfigurationIsStoredThenApplied) {
    const Elements before = AdapterNamed(m_machine.fixedAdapter);
    EXPECT_EQ(Send(Command::RegSetIp,
                   RegIp("REGIP", m_machine.fixedAdapter, m_machine.freeAddress, m_machine.freeMask, "0.0.0.0", "0.0.0.0"),
                   "SZ"),
              "");
    // Has to be read between the two commands: after SetNetworkParm the old address is gone and
    // the two steps could no longer be told apart.
    EXPECT_EQ(Text(AdapterNamed(m_machine.fixedAdapter), "IP"), Text(before, "IP")) << "stored, not applied yet";

    // The apply document carries the old address and mask on purpose. That the adapter ends up
    // with freeAddress shows that the values come from the stored configuration and not from this
    // document.
    EXPECT_EQ(Send(Command::SetNetworkParm,
                   RegIp("AdapterInfo", m_machine.fixedAdapter, Text(before, "IP"), Text(before, "Mask"),
                         Text(before, "Gateway"), ""),
                   "SZ"),
              "");
    const Elements after = AdapterNamed(m_machine.fixedAdapter);
    EXPECT_EQ(Text(after, "IP"), m_machine.freeAddress);
    EXPECT_EQ(Text(after, "Mask"), m_machine.freeMask);
    EXPECT_EQ(Text(after, "Gateway"), "");
    EXPECT_EQ(Text(after, "DhcpEnabled"), "0");
}

TEST_P(AddressingSuite, BadSettingsAnswerAnErrorTextAndChangeNothing) {
    const std::vector<Elements> before = Adapters();
    std::string takenAddress;
    for (const Elements& adapter : before) {
        // Keeps the address of the last other adapter that has one. Without such an adapter
        // takenAddress stays empty and the case built from it is left out.
        if (Text(adapter, "Name") != m_machine.fixedAdapter && Text(adapter, "IP") != "0.0.0.0")
            takenAddress = Text(adapter, "IP");
    }
    const std::string& fixed = m_machine.fixedAdapter;
    struct Case {
        const char* why;
        Command command;
        std::string param;
    };
    std::vector<Case> cases = {
        {"address not dotted", Command::RegSetIp, RegIp("REGIP", fixed, "10.0.0.256", m_machine.freeMask, "", "")},
        {"mask not contiguous", Command::RegSetIp, RegIp("REGIP", fixed, m_machine.freeAddress, "255.0.255.0", "", "")},
        {"unknown adapter", Command::RegSetIp, RegIp("REGIP", "no-such-adapter", m_machine.freeAddress, m_machine.freeMask, "", "")},
        {"bad DNS server", Command::RegSetIp, RegIp("REGIP", fixed, m_machine.freeAddress, m_machine.freeMask, "", "10.0.0.1,x")},
        {"apply without stored configuration", Command::SetNetworkParm, RegIp("AdapterInfo", fixed, "", "", "", "")},
        {"DHCP on an unknown adapter", Command::SetDhcpEnable, "SZ**no-such-adapter%%SZ**"},
        {"not a document", Command::RegSetIp, "SZ**" + fixed},
    };
    if (!takenAddress.empty())
        cases.push_back({"address held by another adapter", Command::RegSetIp,
                         RegIp("REGIP", fixed, takenAddress, m_machine.freeMask, "", "")});
    // m_returned holds the result of the latest Send, so it is checked before the next command
    // goes out.
    for (const Case& test : cases) {
        const std::string answer = Send(test.command, test.param, "SZ");
        EXPECT_FALSE(answer.empty()) << test.why;
        EXPECT_NE(m_returned, 0) << test.why;
    }
    EXPECT_EQ(Adapters(), before);
}

TEST_P(AddressingSuite, DhcpSwitchGivesALeaseFromTheServer) {
    EXPECT_EQ(Send(Command::SetDhcpEnable, "SZ**" + m_machine.dhcpAdapter + "%%SZ**", "DW"), "");
    if (m_machine.showsAddressWhileAcquiring) {
        const Elements acquiring = AdapterNamed(m_machine.dhcpAdapter);
        EXPECT_EQ(Text(acquiring, "IP"), "0.0.0.0") << "the page arms its retry by this";
        EXPECT_EQ(Text(acquiring, "Mask"), "");
        EXPECT_EQ(Text(acquiring, "Gateway"), "");
        EXPECT_FALSE(Text(acquiring, "DhcpServer").empty()) << "the page checks its DHCP box by this";
    }
    m_machine.wait(m_machine.leaseWithin);
    const Elements leased = AdapterNamed(m_machine.dhcpAdapter);
    EXPECT_NE(Text(leased, "IP"), "0.0.0.0");
    EXPECT_EQ(Text(leased, "DhcpEnabled"), "1");
    EXPECT_EQ(Text(leased, "DNS"), "");
    const Elements dhcp = Children(Send(Command::GetDhcpInfo, "SZ**" + m_machine.dhcpAdapter, "SZ"));
    EXPECT_TRUE(IsDotted(Text(dhcp, "DhcpServer")));
    EXPECT_FALSE(Text(dhcp, "LeaseObtainedTime").empty());
    EXPECT_FALSE(Text(dhcp, "LeaseTerminatesTime").empty());
}

// The client keeps asking; the page shows the adapter as automatic without an address, and a fixed
// address typed later (the page sends the blank former values) is applied.
TEST_P(AddressingSuite, DhcpWithoutAnAnswerShowsAutomaticWithoutAddressThenAFixedOneFollows) {
    const std::string& adapter = m_machine.serverlessAdapter;
    if (adapter.empty()) GTEST_SKIP() << "the machine has no adapter without a DHCP server";
    EXPECT_EQ(Send(Command::SetDhcpEnable, "SZ**" + adapter + "%%SZ**", "DW"), "");
    m_machine.wait(std::chrono::milliseconds(1500));
    const Elements asking = AdapterNamed(adapter);
    EXPECT_EQ(Text(asking, "DhcpEnabled"), "1");
    EXPECT_FALSE(Text(asking, "DhcpServer").empty()) << "the page checks its DHCP box by this";
    EXPECT_EQ(Text(asking, "IP"), "0.0.0.0") << "the page arms its retry by this";
    EXPECT_EQ(Text(asking, "Mask"), "") << "blank, so that the page proposes a mask";
    EXPECT_EQ(Text(asking, "Gateway"), "");
    EXPECT_EQ(Text(Children(Send(Command::GetDhcpInfo, "SZ**" + adapter, "SZ")), "DhcpServer"), "");

    EXPECT_EQ(Send(Command::RegSetIp,
                   RegIp("REGIP", adapter, m_machine.serverlessAddress, m_machine.serverlessMask, "0.0.0.0", "0.0.0.0"),
                   "SZ"),
              "");
    EXPECT_EQ(Send(Command::SetNetworkParm, RegIp("AdapterInfo", adapter, "", "", "", ""), "SZ"), "");
    const Elements fixed = AdapterNamed(adapter);
    EXPECT_EQ(Text(fixed, "IP"), m_machine.serverlessAddress);
    EXPECT_EQ(Text(fixed, "Mask"), m_machine.serverlessMask);
    EXPECT_EQ(Text(fixed, "DhcpEnabled"), "0");
    EXPECT_EQ(Text(fixed, "DhcpServer"), "");
}

TEST_P(AddressingSuite, DhcpSwitchKeepsTheDnsServersGiven) {
    EXPECT_EQ(Send(Command::SetDhcpEnable, "SZ**" + m_machine.dhcpAdapter + "%%SZ**10.0.0.1,10.0.0.2", "DW"), "");
    // Servers are sent separated by commas and read back separated by a space. They show at once,
    // without waiting for the lease.
    EXPECT_EQ(Text(AdapterNamed(m_machine.dhcpAdapter), "DNS"), "10.0.0.1 10.0.0.2");
}

TEST_P(AddressingSuite, ConnectionTimeGrowsWithTheClock) {
    const Elements adapter = AdapterNamed(m_machine.fixedAdapter);
    const std::string param = "SZ**" + Text(adapter, "Name") + "%%DW**" + Text(adapter, "Index");
    const long long before = std::stoll(Text(Children(Send(Command::GetConnInfo, param, "SZDW")), "ConnTime"));
    // ConnTime is a whole number, so 2100 ms leaves a margin over the two seconds expected: a
    // start at 10.0 s reads 10 and then 12. A slower real wait only makes the difference larger,
    // hence the "at least" check.
    m_machine.wait(std::chrono::milliseconds(2100));
    const long long after = std::stoll(Text(Children(Send(Command::GetConnInfo, param, "SZDW")), "ConnTime"));
    EXPECT_GE(after - before, 2);
}

// A server typed into both DNS fields is one server.
TEST_P(AddressingSuite, DnsServerNamedTwiceIsListedOnce) {
    const Elements before = AdapterNamed(m_machine.fixedAdapter);
    // Stops the test on failure, because the apply below needs this stored configuration.
    ASSERT_EQ(Send(Command::RegSetIp,
                   RegIp("REGIP", m_machine.fixedAdapter, m_machine.freeAddress, m_machine.freeMask, "", "192.0.2.53,192.0.2.53"),
                   "SZ"),
              "");
    ASSERT_EQ(Send(Command::SetNetworkParm,
                   RegIp("AdapterInfo", m_machine.fixedAdapter, Text(before, "IP"), Text(before, "Mask"), "", ""), "SZ"),
              "");
    EXPECT_EQ(Text(AdapterNamed(m_machine.fixedAdapter), "DNS"), "192.0.2.53");
}

// Name and index come from one adapter group; when they disagree the record names no one adapter.
TEST_P(AddressingSuite, ConnectionQueryWithAnotherIndexIsRefused) {
    const Elements adapter = AdapterNamed(m_machine.fixedAdapter);
    // The name is a real one, so only the disagreement can cause the refusal: an adapter with
    // index 2 is asked for with 1002.
    const std::string other = std::to_string(std::stoll(Text(adapter, "Index")) + 1000);
    const std::string answer = Send(Command::GetConnInfo, "SZ**" + Text(adapter, "Name") + "%%DW**" + other, "SZDW");
    EXPECT_FALSE(answer.empty());
    EXPECT_NE(answer.front(), '<') << answer;
    EXPECT_NE(m_returned, 0);
}

}  // namespace service::suite
