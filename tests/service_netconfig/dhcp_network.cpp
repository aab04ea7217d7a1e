#include "dhcp_network.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace netpages_test {

namespace {

using namespace std::chrono_literals;

constexpr unsigned kForever = 4294967295u;

std::string FileText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

}  // namespace

void DhcpNetworkTest::SetUp() {
    NETPAGES_REQUIRE_TEST_NAMESPACE();
    m_folder = "/tmp/addressing-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder + "/state");
    std::ofstream(ResolverFile()) << kOriginalResolver;

    m_peer = std::make_unique<PeerNamespace>();
    ASSERT_TRUE(m_peer->Ready());
    m_dhcpLink = std::make_unique<VethPair>(kDhcpLink, "pdh0", *m_peer);
    m_fixedLink = std::make_unique<VethPair>(kFixedLink, "pfx0", *m_peer);
    RunChecked({"ip", "addr", "add", "198.51.100.10/24", "dev", kFixedLink});
    RunChecked(m_peer->Inside({"ip", "addr", "add", "192.0.2.1/24", "dev", "pdh0"}));
    m_server = std::make_unique<BackgroundProcess>(m_peer->Inside(
        {"dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--port=0",
         "--interface=pdh0", "--bind-interfaces", "--user=root", "--pid-file", "--no-ping",
         "--dhcp-range=192.0.2.100,192.0.2.150,255.255.255.0,2m", "--dhcp-option=option:router,192.0.2.1",
         "--dhcp-option=option:dns-server,192.0.2.53", "--dhcp-leasefile=" + m_folder + "/dnsmasq.leases"}));
    const Arguments serverListening = m_peer->Inside({"ss", "-Hunl", "sport", "=", ":67"});
    ASSERT_TRUE(WaitFor([&] { return !RunCommand(serverListening).output.empty(); }, 10s)) << "dnsmasq did not start";
}

void DhcpNetworkTest::TearDown() {
    // The backend leaves its DHCP clients running, as a system service does; the test ends its own.
    for (const int pid : OwnClientPids()) kill(pid, SIGTERM);
    WaitFor([&] { return OwnClientPids().empty(); }, 3s);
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
    for (const auto& entry : nlohmann::json::parse(RunChecked({"ip", "-j", "-4", "addr", "show", "dev", link})))
        for (const auto& address : entry.value("addr_info", nlohmann::json::array()))
            addresses.push_back({address.at("local"), address.at("prefixlen"),
                                 address.value("valid_life_time", 0u) == kForever});
    return addresses;
}

std::string DhcpNetworkTest::AwaitLease(const std::string& link) {
    std::string leased;
    WaitFor([&] {
        for (const IpAddress& address : Ipv4Of(link))
            if (!address.permanent) leased = address.local;
        return !leased.empty();
    }, 20s);
    return leased;
}

std::vector<int> DhcpNetworkTest::OwnClientPids() const {
    std::vector<int> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (FileText(entry.path() / "cmdline").find(m_folder + "/state/dhclient.") != std::string::npos)
            pids.push_back(std::stoi(pid));
    }
    return pids;
}

bool DhcpNetworkTest::OwnClientRunning() const { return !OwnClientPids().empty(); }

void DhcpNetworkTest::RenameDhcpLink(const std::string& name) {
    RunChecked({"ip", "link", "set", "dev", m_dhcpLinkName, "down"});
    RunChecked({"ip", "link", "set", "dev", m_dhcpLinkName, "name", name});
    RunChecked({"ip", "link", "set", "dev", name, "up"});
    m_dhcpLinkName = name;
}

std::string DhcpNetworkTest::NetworkSnapshot() {
    return RunChecked({"ip", "-j", "-4", "addr", "show"}) + RunChecked({"ip", "-j", "-4", "route", "show", "table", "all"});
}

}  // namespace netpages_test
