// What an addressing change does not name stays: a fixed address takes the place of the first
// IPv4 address only; the adapter's other IPv4 addresses, its IPv6 addresses, its MTU, its other
// routes and the resolver's search line stay. Switching to DHCP hands IPv4 addressing to the
// server: the fixed IPv4 addresses go, the rest stays; with no server answering, the client keeps
// asking and a fixed address can follow. Each checked through `ip -j`.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "dhcp_network.h"
#include "ip_tool.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using service::netconfig::Addressing;

using Strings = std::set<std::string>;

// What the tests give the fixed link beside its first address 198.51.100.10/24.
void ConfigureFixedLink() {
    RunChecked({"ip", "addr", "add", "198.51.100.11/24", "dev", kFixedLink});
    RunChecked({"ip", "addr", "add", "203.0.113.5/25", "dev", kFixedLink});
    RunChecked({"ip", "-6", "addr", "add", "2001:db8:1::5/64", "dev", kFixedLink, "nodad"});
    RunChecked({"ip", "link", "set", "dev", kFixedLink, "mtu", "1400"});
    RunChecked({"ip", "route", "add", "default", "via", "198.51.100.1", "dev", kFixedLink});
    RunChecked({"ip", "route", "add", "203.0.113.192/26", "via", "198.51.100.1", "dev", kFixedLink});
    RunChecked({"ip", "route", "add", "192.0.2.240/28", "dev", kFixedLink, "metric", "7"});
}

nlohmann::json LinkJson(const std::string& link) {
    return nlohmann::json::parse(RunChecked({"ip", "-j", "addr", "show", "dev", link})).at(0);
}

// "address/prefix" of the link's addresses of a family, in the kernel's order.
std::vector<std::string> Addresses(const std::string& link, const std::string& family) {
    std::vector<std::string> addresses;
    for (const auto& address : LinkJson(link).value("addr_info", nlohmann::json::array()))
        if (address.value("family", "") == family && address.value("scope", "") == "global")
            addresses.push_back(address.at("local").get<std::string>() + "/" +
                                std::to_string(address.at("prefixlen").get<int>()));
    return addresses;
}

// The link's routes other than default routes and those its addresses make.
Strings OwnRoutes(const std::string& link) {
    Strings routes;
    for (const auto& route : nlohmann::json::parse(RunChecked({"ip", "-j", "-4", "route", "show", "dev", link}))) {
        if (route.value("dst", "") == "default" || route.value("protocol", "") == "kernel") continue;
        routes.insert(route.at("dst").get<std::string>() + " via " + route.value("gateway", "-") + " metric " +
                      std::to_string(route.value("metric", 0)));
    }
    return routes;
}

std::string ResolverText(const std::string& file) {
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

struct FixedCase {
    const char* name;
    const char* ip;
    const char* mask;
    const char* gateway;
    const char* first;  // afterwards, the one the adapter list shows
    Strings others;
};

class FixedAddressKeepsTheRest : public DhcpNetworkTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedAddressKeepsTheRest, OnTheKernelPath) {
    const FixedCase& test = GetParam();
    ConfigureFixedLink();
    const std::vector<std::string> ipv6 = Addresses(kFixedLink, "inet6");
    ASSERT_EQ(ipv6, (std::vector<std::string>{"2001:db8:1::5/64"}));
    const Strings routes = OwnRoutes(kFixedLink);
    ASSERT_EQ(routes.size(), 2u);

    Addressing addressing(Options());
    addressing.StoreFixed({kFixedLink, test.ip, test.mask, test.gateway, "192.0.2.53"});
    addressing.ApplyStored({kFixedLink, "198.51.100.10", "255.255.255.0", "198.51.100.1", ""});

    const std::vector<std::string> addresses = Addresses(kFixedLink, "inet");
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.front(), test.first);
    EXPECT_EQ(Strings(addresses.begin() + 1, addresses.end()), test.others);
    EXPECT_EQ(Addresses(kFixedLink, "inet6"), ipv6);
    EXPECT_EQ(LinkJson(kFixedLink).value("mtu", 0), 1400);
    EXPECT_EQ(OwnRoutes(kFixedLink), routes);
    EXPECT_EQ(IpDefaultGateway(kFixedLink), std::string(test.gateway));
    EXPECT_NE(ResolverText(ResolverFile()).find("search example.test\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedAddressKeepsTheRest,
                         ::testing::Values(FixedCase{"InTheFirstOnesSubnet",
                                                     "198.51.100.40",
                                                     "255.255.255.0",
                                                     "198.51.100.1",
                                                     "198.51.100.40/24",
                                                     {"198.51.100.11/24", "203.0.113.5/25"}},
                                           FixedCase{"InTheSubnetOfAnotherAddress",
                                                     "203.0.113.40",
                                                     "255.255.255.128",
                                                     "203.0.113.1",
                                                     "203.0.113.40/25",
                                                     {"198.51.100.11/24", "203.0.113.5/25"}},
                                           FixedCase{"InANewSubnetWithoutGateway",
                                                     "203.0.113.140",
                                                     "255.255.255.128",
                                                     "",
                                                     "203.0.113.140/25",
                                                     {"198.51.100.11/24", "203.0.113.5/25"}},
                                           FixedCase{"TheSecondAddressWithAnotherMask",
                                                     "198.51.100.11",
                                                     "255.255.255.128",
                                                     "198.51.100.1",
                                                     "198.51.100.11/25",
                                                     {"203.0.113.5/25"}}),
                         [](const auto& info) { return std::string(info.param.name); });

using DhcpWithoutServer = DhcpNetworkTest;

TEST_F(DhcpWithoutServer, KeepsAskingKeepsIpv6AndTheRoutesAndAFixedAddressCanFollow) {
    ConfigureFixedLink();
    Addressing addressing(Options());
    addressing.EnableDhcp(kFixedLink, {});
    // No server answers on this link: nothing comes, and the client goes on asking.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(Addresses(kFixedLink, "inet"), std::vector<std::string>{}) << "the fixed addresses went";
    EXPECT_TRUE(OwnClientRunning());
    EXPECT_TRUE(addressing.DhcpClientServes(kFixedLink, LinkJson(kFixedLink).at("ifindex").get<int>()));
    EXPECT_EQ(Addresses(kFixedLink, "inet6"), std::vector<std::string>{"2001:db8:1::5/64"});
    EXPECT_EQ(LinkJson(kFixedLink).value("mtu", 0), 1400);
    EXPECT_EQ(OwnRoutes(kFixedLink), Strings{"192.0.2.240/28 via - metric 7"})
        << "a device route stays; one through a gateway went with its subnet";
    EXPECT_EQ(IpDefaultGateway(kFixedLink), "");

    // The page then shows the adapter without an address and sends blank former values.
    addressing.StoreFixed({kFixedLink, "198.51.100.40", "255.255.255.0", "198.51.100.1", ""});
    addressing.ApplyStored({kFixedLink, "", "", "", ""});
    EXPECT_EQ(Addresses(kFixedLink, "inet"), std::vector<std::string>{"198.51.100.40/24"});
    EXPECT_EQ(IpDefaultGateway(kFixedLink), "198.51.100.1");
    EXPECT_FALSE(OwnClientRunning());
    EXPECT_EQ(Addresses(kFixedLink, "inet6"), std::vector<std::string>{"2001:db8:1::5/64"});
}

}  // namespace
}  // namespace netpages_test
