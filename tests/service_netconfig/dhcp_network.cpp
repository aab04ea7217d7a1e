/*
 * Builds a two-namespace network with a live DHCP server for each test and takes it down again.
 * SetUp creates the peer namespace first, then the two links into it, then the server on the
 * peer's end, because each step uses the one before; TearDown ends the clients and releases the
 * rest in reverse. The helpers read the kernel's state through the ip command, and find the test's
 * own DHCP clients by the state folder's path in their command lines. The current name of the DHCP
 * link is kept in a member that renaming updates.
 */
#include "dhcp_network.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace netpages_test {

namespace {

using namespace std::chrono_literals;

// The largest 32-bit value, 2^32 - 1, is how ip reports a lifetime without end.
constexpr unsigned kForever = 4294967295u;

}  // namespace

void DhcpNetworkTest::SetUp() {
    NETPAGES_REQUIRE_TEST_NAMESPACE();
    m_folder = "/tmp/addressing-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left state or leases under the same test name; they must
    // not leak into this one.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder + "/state");
    std::ofstream(ResolverFile()) << kOriginalResolver;

    m_peer = std::make_unique<PeerNamespace>();
    ASSERT_TRUE(m_peer->Ready());
    m_dhcpLink = std::make_unique<VethPair>(kDhcpLink, "pdh0", *m_peer);
    m_fixedLink = std::make_unique<VethPair>(kFixedLink, "pfx0", *m_peer);
    RunChecked({"ip", "addr", "add", "198.51.100.10/24", "dev", kFixedLink});
    RunChecked(m_peer->Inside({"ip", "addr", "add", "192.0.2.1/24", "dev", "pdh0"}));
    m_server = std::make_unique<DhcpServer>(*m_peer, "pdh0", "192.0.2", m_folder + "/dnsmasq.leases");
    ASSERT_TRUE(m_server->Ready()) << "dnsmasq did not start";
}

void DhcpNetworkTest::TearDown() {
    // The backend leaves its DHCP clients running, as a system service does; the test ends its own.
    EndProcessesNaming(OwnClientMark());
    // After a SetUp that stopped early the name is still the default, so nothing is renamed.
    if (m_dhcpLinkName != kDhcpLink) RenameDhcpLink(kDhcpLink);
    m_server.reset();
    m_fixedLink.reset();
    m_dhcpLink.reset();
    m_peer.reset();
}

service::netconfig::AddressingOptions DhcpNetworkTest::Options() const {
    service::netconfig::AddressingOptions options;
    options.stateDirectory = m_folder + "/state";
    options.leaseDirectory = m_folder + "/leases";
    options.resolverFile = ResolverFile();
    return options;
}

std::vector<IpAddress> DhcpNetworkTest::Ipv4Of(const std::string& link) {
    std::vector<IpAddress> addresses;
    // An entry without addr_info adds nothing, and an address without valid_life_time counts as 0,
    // hence not permanent.
    for (const auto& entry : nlohmann::json::parse(RunChecked({"ip", "-j", "-4", "addr", "show", "dev", link})))
        for (const auto& address : entry.value("addr_info", nlohmann::json::array()))
            addresses.push_back({address.at("local"), address.at("prefixlen"),
                                 address.value("valid_life_time", 0u) == kForever});
    return addresses;
}

// An address with a lifetime is taken for a lease, so the fixed addresses set up here by ip never
// match. If several match, the last one listed is returned.
std::string DhcpNetworkTest::AwaitLease(const std::string& link) {
    std::string leased;
    WaitFor([&] {
        for (const IpAddress& address : Ipv4Of(link))
            if (!address.permanent) leased = address.local;
        return !leased.empty();
    }, 20s);
    return leased;
}

std::string DhcpNetworkTest::OwnClientMark() const { return m_folder + "/state/dhclient."; }

bool DhcpNetworkTest::OwnClientRunning() const { return !ProcessesNaming(OwnClientMark()).empty(); }

void DhcpNetworkTest::RenameDhcpLink(const std::string& name) {
    // The link goes down first because the kernel may refuse to rename one that is up.
    RunChecked({"ip", "link", "set", "dev", m_dhcpLinkName, "down"});
    RunChecked({"ip", "link", "set", "dev", m_dhcpLinkName, "name", name});
    RunChecked({"ip", "link", "set", "dev", name, "up"});
    m_dhcpLinkName = name;
}

std::string DhcpNetworkTest::NetworkSnapshot() {
    return RunChecked({"ip", "-j", "-4", "addr", "show"}) + RunChecked({"ip", "-j", "-4", "route", "show", "table", "all"});
}

}  // namespace netpages_test
