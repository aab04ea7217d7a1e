// GETADAPTERCONFIGINFO and GETCONNINFO on veth links of a test namespace, checked against `ip -j`.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

#include "ip_tool.h"
#include "service/linux_backend.h"
#include "service_client.h"
#include "test_network.h"

namespace netpages_test {
namespace {

using service::Command;

// Names the kernel takes that a shell would not: the backend must carry them as data.
const std::vector<std::string> kHostileNames = {"$(id)", "a;b", "`id`", "\"q'", "-x", "*", "<b>&amp;", "ü-näme"};

// An operstate outside the table makes at() throw, so the test fails instead of comparing with an
// invented word.
std::string StatusWord(const std::string& operstate) {
    static const std::map<std::string, std::string> words = {
        {"UP", "Up"}, {"DOWN", "Down"}, {"LOWERLAYERDOWN", "LowerLayerDown"}, {"UNKNOWN", "Unknown"},
        {"DORMANT", "Dormant"}, {"NOTPRESENT", "NotPresent"}, {"TESTING", "Testing"}};
    return words.at(operstate);
}

// A link that reports no operstate counts as not up, and one such link is enough for false.
bool AllLinksUp() {
    for (const auto& [name, link] : IpLinks())
        if (link.value("operstate", "") != "UP") return false;
    return true;
}

class AdapterConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        NETPAGES_REQUIRE_TEST_NAMESPACE();
        m_peer = std::make_unique<PeerNamespace>();
        ASSERT_TRUE(m_peer->Ready());
        // An adapter without the default route first, so that the order of the answer is tested.
        m_links.push_back(std::make_unique<VethPair>("np-side", "p-side", *m_peer));
        RunChecked({"ip", "addr", "add", "198.51.100.1/25", "dev", "np-side"});
        m_links.push_back(std::make_unique<VethPair>("np-main", "p-main", *m_peer));
        RunChecked({"ip", "addr", "add", "192.0.2.1/24", "dev", "np-main"});
        // A second address in the same subnet: the answer has room for one and must give the
        // first, 192.0.2.1.
        RunChecked({"ip", "addr", "add", "192.0.2.77/24", "dev", "np-main"});
        RunChecked(m_peer->Inside({"ip", "addr", "add", "192.0.2.254/24", "dev", "p-main"}));
        // Has to follow the addresses of np-main, because the kernel refuses a gateway it cannot
        // reach through a subnet of the link.
        RunChecked({"ip", "route", "add", "default", "via", "192.0.2.254", "dev", "np-main"});
        // Only this side gets the odd names; the peers are plainly called p0, p1 and so on. These
        // links have no IPv4 address, which covers the empty case as well.
        for (size_t i = 0; i < kHostileNames.size(); ++i)
            m_links.push_back(std::make_unique<VethPair>(kHostileNames[i], "p" + std::to_string(i), *m_peer));
        // A link just set up reports down until its carrier settles, which a busy machine delays:
        // the answer and `ip` must see the same state.
        ASSERT_TRUE(WaitFor([] { return AllLinksUp(); }, std::chrono::seconds(10))) << "the links did not come up";
        m_backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    }

    // Splits the answer into one group per adapter, a new one starting at each Index element. The
    // map sorts by name and so loses the order of the answer; a caller that needs it passes a
    // vector, which gets the names as they came.
    std::map<std::string, Group> AdaptersByName(std::vector<std::string>* order = nullptr) {
        const Reply reply = Ask(*m_backend, Command::GetAdapterConfigInfo);
        EXPECT_EQ(reply.result, 0) << reply.text;
        EXPECT_TRUE(reply.IsXml()) << reply.text;
        std::map<std::string, Group> byName;
        for (const Group& group : Groups(reply.Root(), "Index")) {
            byName[Field(group, "Name")] = group;
            if (order) order->push_back(Field(group, "Name"));
        }
        return byName;
    }

    // Members are destroyed from the last to the first: the backend goes before the links, and the
    // links before the namespace that holds their other ends.
    std::unique_ptr<PeerNamespace> m_peer;
    std::vector<std::unique_ptr<VethPair>> m_links;
    std::unique_ptr<service::Backend> m_backend;
};

TEST_F(AdapterConfigTest, EveryAdapterMatchesWhatIpReports) {
    std::vector<std::string> order;
    const auto adapters = AdaptersByName(&order);
    const auto links = IpLinks();
    // With equal counts and each link looked up by name below, the answer can neither miss an
    // adapter nor add one.
    ASSERT_EQ(adapters.size(), links.size());
    for (const auto& [name, link] : links) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(adapters.count(name));
        const Group& group = adapters.at(name);
        const std::vector<std::string> expectedOrder = {"Index", "Name", "Desc", "MAC", "Status", "IP", "Mask",
                                                        "Gateway", "DNS", "DhcpEnabled", "DhcpServer",
                                                        "LeaseObtained", "LeaseExpires"};
        // The sequence of the elements is compared too, so moving or adding one in the answer
        // fails here even if all values are right.
        std::vector<std::string> elementOrder;
        for (const auto& element : group) elementOrder.push_back(element.first);
        EXPECT_EQ(elementOrder, expectedOrder);
        EXPECT_EQ(Field(group, "Index"), std::to_string(link.at("ifindex").get<int>()));
        const std::string mac = link.at("address").get<std::string>();
        // An all-zero hardware address is reported as an empty one.
        EXPECT_EQ(Field(group, "MAC"), mac == "00:00:00:00:00:00" ? "" : mac);
        EXPECT_EQ(Field(group, "Status"), StatusWord(link.at("operstate")));
        const auto [address, prefix] = IpFirstIpv4(link);
        EXPECT_EQ(Field(group, "IP"), address.empty() ? "0.0.0.0" : address);
        EXPECT_EQ(Field(group, "Mask"), address.empty() ? "" : MaskOfPrefix(prefix));
        EXPECT_EQ(Field(group, "Gateway"), IpDefaultGateway(name));
        EXPECT_EQ(Field(group, "Desc"), "veth (" + name + ")");
        EXPECT_EQ(Field(group, "DhcpEnabled"), "0");
        EXPECT_EQ(Field(group, "DhcpServer"), "");
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "np-main") << "the adapter of the default route comes first";
}

TEST_F(AdapterConfigTest, ConnectionInfoGivesSpeedAgeAndFirewallOff) {
    const auto adapters = AdaptersByName();
    // Slightly more than 2 s, so the connection time in whole seconds has to be 2 or more; a
    // constant 0 or 1 would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (const std::string& name : {std::string("np-main"), kHostileNames[0], kHostileNames.back()}) {
        SCOPED_TRACE(name);
        const std::string index = Field(adapters.at(name), "Index");
        const Reply reply = Ask(*m_backend, Command::GetConnInfo, "SZ**" + name + "%%DW**" + index);
        ASSERT_EQ(reply.result, 0) << reply.text;
        std::ifstream speedFile("/sys/class/net/" + name + "/speed");
        long long megabits = 0;
        ASSERT_TRUE(speedFile >> megabits);
        // The kernel's file gives Mbit/s and the answer bits per second, so 10000 becomes
        // 10000000000. That is beyond 32 bits, hence the long long.
        EXPECT_EQ(reply.Root().child_value("BandWidth"), std::to_string(megabits * 1000000));
        EXPECT_EQ(reply.Root().child_value("FireWalled"), std::string("0"));
        const int seconds = std::stoi(reply.Root().child_value("ConnTime"));
        EXPECT_GE(seconds, 2);
        EXPECT_LE(seconds, 30);  // the links were made by this test
    }
}

TEST_F(AdapterConfigTest, LinkWithoutCarrierShowsItsStateAndNoConnectionTime) {
    // Taking the peer down removes the carrier of np-side, which itself stays switched on.
    RunChecked(m_peer->Inside({"ip", "link", "set", "dev", "p-side", "down"}));
    std::string operstate;
    // The assignment keeps the state that ended the wait, so the answer is compared with what `ip`
    // really reported and not with one presumed word for a lost carrier.
    ASSERT_TRUE(WaitFor([&] { return (operstate = IpLinks().at("np-side").at("operstate")) != "UP"; },
                        std::chrono::seconds(5)));
    const auto adapters = AdaptersByName();
    EXPECT_EQ(Field(adapters.at("np-side"), "Status"), StatusWord(operstate));
    const Reply reply =
        Ask(*m_backend, Command::GetConnInfo, "SZ**np-side%%DW**" + Field(adapters.at("np-side"), "Index"));
    EXPECT_STREQ(reply.Root().child_value("ConnTime"), "0");
}

TEST_F(AdapterConfigTest, StaticAdapterHasNoLease) {
    const Reply reply = Ask(*m_backend, Command::GetDhcpInfo, "SZ**np-main");
    ASSERT_EQ(reply.result, 0) << reply.text;
    for (const char* element : {"DhcpServer", "LeaseObtainedTime", "LeaseTerminatesTime"}) {
        // The element must be present and empty. child_value gives "" for a missing element too,
        // so the text alone would not tell the two apart.
        EXPECT_TRUE(reply.Root().child(element)) << element;
        EXPECT_STREQ(reply.Root().child_value(element), "") << element;
    }
}

// Both commands must name the adapter in plain text, not answer with an XML document of empty
// fields. They differ in parameters: GetConnInfo also takes an index.
TEST_F(AdapterConfigTest, UnknownAdapterIsAnErrorText) {
    for (Command command : {Command::GetDhcpInfo, Command::GetConnInfo}) {
        const std::string parameters = command == Command::GetDhcpInfo ? "SZ**np-gone" : "SZ**np-gone%%DW**1";
        const Reply reply = Ask(*m_backend, command, parameters);
        EXPECT_NE(reply.result, 0);
        EXPECT_FALSE(reply.IsXml()) << reply.text;
        EXPECT_NE(reply.text.find("np-gone"), std::string::npos) << reply.text;
    }
}

}  // namespace
}  // namespace netpages_test
