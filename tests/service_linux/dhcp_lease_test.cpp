// A real lease from dnsmasq to dhclient across a veth link, checked against `ip -j` and the
// server's configuration (the lease files' readers are tested on fixture trees in linux_readers).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "ip_tool.h"
#include "service/linux_backend.h"
#include "service_client.h"
#include "test_network.h"

namespace netpages_test {
namespace {

using service::Command;

// Gives 0, the epoch, for a text that does not parse, such as an empty field, so a missing lease
// time fails the range checks instead of passing unseen.
time_t LocalTime(const std::string& text) {
    tm parts{};
    if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &parts)) return 0;
    // With -1 mktime finds out itself whether summer time applies on that date. The 0 left by the
    // initialiser would claim standard time and put summer results an hour off.
    parts.tm_isdst = -1;
    return mktime(&parts);
}

// dhclient runs this with the lease in environment variables. The two lifetimes matter: they make
// the kernel count the address as dynamic, which is what IpDynamicAddress looks for, so without
// them SetUp would wait in vain. Only the first router is used.
constexpr const char* kClientScript = R"(#!/bin/sh
# Applies the lease and nothing else: no resolver files, no hooks of the machine.
case "$reason" in
BOUND|RENEW|REBIND|REBOOT)
    ip -4 addr replace "$new_ip_address/$new_subnet_mask" dev "$interface" \
        valid_lft "$new_dhcp_lease_time" preferred_lft "$new_dhcp_lease_time"
    for router in $new_routers; do ip -4 route replace default via "$router" dev "$interface"; break; done
    ;;
esac
exit 0
)";

class DhcpLeaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        NETPAGES_REQUIRE_TEST_NAMESPACE();
        // Both ends start without memory of an earlier test's lease.
        std::remove("/tmp/dnsmasq.leases");
        std::remove("/var/lib/dhcp/dhclient.np-dhcp.leases");
        // The order is fixed: the link needs the peer namespace for its far end, and the server
        // needs the addressed far end to bind to.
        m_peer = std::make_unique<PeerNamespace>();
        ASSERT_TRUE(m_peer->Ready());
        m_link = std::make_unique<VethPair>("np-dhcp", "p-dhcp", *m_peer);
        RunChecked(m_peer->Inside({"ip", "addr", "add", "192.0.2.1/24", "dev", "p-dhcp"}));
        // Port 0 turns the DNS side of dnsmasq off, and the empty configuration file keeps the
        // machine's own settings out. The range's 2m is the 120 seconds that the lease test
        // subtracts.
        m_server = std::make_unique<BackgroundProcess>(m_peer->Inside(
            {"dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts", "--port=0",
             "--interface=p-dhcp", "--bind-interfaces", "--user=root", "--pid-file",
             "--dhcp-range=192.0.2.50,192.0.2.60,255.255.255.0,2m", "--dhcp-option=option:router,192.0.2.1",
             "--dhcp-option=option:dns-server,198.51.100.53,198.51.100.54",
             "--dhcp-leasefile=/tmp/dnsmasq.leases"}));
        // Lists the UDP sockets bound to port 67 in the peer namespace. The client makes a single
        // attempt (-1), so it starts only once the server can hear it.
        const Arguments serverListening = m_peer->Inside({"ss", "-Hunl", "sport", "=", ":67"});
        ASSERT_TRUE(WaitFor([&] { return !RunCommand(serverListening).output.empty(); }, std::chrono::seconds(10)))
            << "dnsmasq did not start";
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // and no longer open for writing when dhclient executes it.
        std::ofstream("/tmp/dhclient-script") << kClientScript;
        chmod("/tmp/dhclient-script", 0755);
        std::ofstream("/tmp/dhclient.conf") << "";
        // Taken before the client starts; together with m_leased it brackets the moment at which
        // the lease can have been obtained.
        m_started = time(nullptr);
        m_client = std::make_unique<BackgroundProcess>(Arguments{
            "dhclient", "-d", "-1", "-cf", "/tmp/dhclient.conf", "-sf", "/tmp/dhclient-script", "-pf",
            "/tmp/dhclient.pid", "-lf", "/var/lib/dhcp/dhclient.np-dhcp.leases", "np-dhcp"});
        ASSERT_TRUE(WaitFor([] { return !IpDynamicAddress().empty(); }, std::chrono::seconds(20)))
            << "no lease came";
        m_leased = time(nullptr);
        m_backend = service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment());
    }

    // The address the link holds with a lifetime, as `ip` shows it.
    static nlohmann::json IpDynamicAddress() {
        for (const auto& address : IpLinks().at("np-dhcp").value("addr_info", nlohmann::json::array()))
            if (address.value("family", "") == "inet" && address.value("dynamic", false)) return address;
        // A null JSON value, for which empty() is true; the wait in SetUp relies on that to go on
        // polling.
        return {};
    }

    Group AdapterGroup() {
        const Reply reply = Ask(*m_backend, Command::GetAdapterConfigInfo);
        for (const Group& group : Groups(reply.Root(), "Index"))
            if (Field(group, "Name") == "np-dhcp") return group;
        // Marks the test as failed without ending it, since a fatal assertion cannot be used in a
        // function that returns a value. The caller goes on with an empty group.
        ADD_FAILURE() << reply.text;
        return {};
    }

    // Members are destroyed in reverse order: the backend and both processes go before the link
    // they use, and the peer namespace goes last.
    std::unique_ptr<PeerNamespace> m_peer;
    std::unique_ptr<VethPair> m_link;
    std::unique_ptr<BackgroundProcess> m_server;
    std::unique_ptr<BackgroundProcess> m_client;
    std::unique_ptr<service::Backend> m_backend;
    time_t m_started = 0;  // when the client was started
    time_t m_leased = 0;   // when its address was seen
};

TEST_F(DhcpLeaseTest, AdapterShowsTheLeaseItsAddressCameFrom) {
    const nlohmann::json address = IpDynamicAddress();
    // `ip` gives the seconds left, so the end is counted from now: with 118 left at 12:00:02 the
    // address expires at 12:02:00.
    const time_t expectedExpiry = time(nullptr) + address.at("valid_life_time").get<long>();
    const Group group = AdapterGroup();
    EXPECT_EQ(Field(group, "IP"), address.at("local").get<std::string>());
    EXPECT_EQ(Field(group, "Mask"), MaskOfPrefix(address.at("prefixlen")));
    EXPECT_EQ(Field(group, "Gateway"), IpDefaultGateway("np-dhcp"));
    EXPECT_EQ(Field(group, "Gateway"), "192.0.2.1");
    EXPECT_EQ(Field(group, "DNS"), "") << "servers from the lease are obtained automatically";
    EXPECT_EQ(Field(group, "DhcpEnabled"), "1");
    EXPECT_EQ(Field(group, "DhcpServer"), "192.0.2.1");
    // The client applies the address after it got the lease, so the address may outlive the
    // lease by the client's delay, which a busy machine makes seconds long; never the other way.
    const time_t expires = LocalTime(Field(group, "LeaseExpires"));
    // The spare second covers the rounding to whole seconds on both sides.
    EXPECT_LE(expires, expectedExpiry + 1);
    const time_t obtained = LocalTime(Field(group, "LeaseObtained"));
    EXPECT_EQ(obtained, expires - 120) << "dnsmasq hands out two minutes";
    // The lease must begin between the client's start and the first sight of its address, again
    // with a second to spare at each end.
    EXPECT_GE(obtained, m_started - 1);
    EXPECT_LE(obtained, m_leased + 1);

    const Reply dhcp = Ask(*m_backend, Command::GetDhcpInfo, "SZ**np-dhcp");
    ASSERT_EQ(dhcp.result, 0) << dhcp.text;
    // Both commands must describe the same lease, so the texts are compared as they are, without
    // parsing.
    EXPECT_EQ(dhcp.Root().child_value("DhcpServer"), Field(group, "DhcpServer"));
    EXPECT_EQ(dhcp.Root().child_value("LeaseObtainedTime"), Field(group, "LeaseObtained"));
    EXPECT_EQ(dhcp.Root().child_value("LeaseTerminatesTime"), Field(group, "LeaseExpires"));
}

TEST_F(DhcpLeaseTest, FixedAddressIgnoresTheLeaseLeftBehind) {
    const std::string leased = IpDynamicAddress().at("local");
    // The client stops first, so that it cannot renew the lease and give the address a lifetime
    // again.
    m_client->Stop();
    RunChecked({"ip", "addr", "flush", "dev", "np-dhcp"});
    RunChecked({"ip", "addr", "add", leased + "/24", "dev", "np-dhcp"});  // the same address, now fixed
    // The lease file still names this very address, so a match by address alone would wrongly
    // report DHCP; the address having no lifetime is what differs.
    const Group group = AdapterGroup();
    EXPECT_EQ(Field(group, "IP"), leased);
    EXPECT_EQ(Field(group, "DhcpEnabled"), "0");
    EXPECT_EQ(Field(group, "DhcpServer"), "");
    const Reply dhcp = Ask(*m_backend, Command::GetDhcpInfo, "SZ**np-dhcp");
    // child_value gives "" for an absent element as well as for an empty one, so either answer
    // passes.
    EXPECT_STREQ(dhcp.Root().child_value("DhcpServer"), "");
}

}  // namespace
}  // namespace netpages_test
