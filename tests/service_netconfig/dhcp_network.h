// The addressing tests' network: this process's own network namespace with two veth links to a
// peer namespace. On "npdh0" the peer (192.0.2.1/24) runs dnsmasq handing out two-minute leases
// from 192.0.2.100-150 with router 192.0.2.1 and name server 192.0.2.53; "npfx0" holds the fixed
// 198.51.100.10/24. The backend's state, leases and resolver file live in a folder of the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "service/addressing.h"
#include "system_command.h"
#include "test_network.h"

namespace netpages_test {

inline constexpr const char* kDhcpLink = "npdh0";
inline constexpr const char* kFixedLink = "npfx0";
inline constexpr const char* kOriginalResolver = "search example.test\nnameserver 198.51.100.1\noptions ndots:2\n";

// An IPv4 address of a link as `ip -j addr` shows it.
struct IpAddress {
    std::string local;
    int prefix = 0;
    bool permanent = false;  // valid_life_time forever
};

class DhcpNetworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    service::netconfig::AddressingOptions Options() const;
    std::string ResolverFile() const { return m_folder + "/resolv.conf"; }
    std::string KeptResolver() const { return m_folder + "/state/resolv.conf.original"; }

    // `ip -j addr show dev LINK`, IPv4 only.
    static std::vector<IpAddress> Ipv4Of(const std::string& link);
    // Waits (up to 20 s) until the link holds an address with a lifetime; "" when none came.
    static std::string AwaitLease(const std::string& link);
    // Whether a dhclient started by the backend of this test still runs.
    bool OwnClientRunning() const;
    // Renames the DHCP link (the peer end and its server stay).
    void RenameDhcpLink(const std::string& name);
    // Everything `ip -j` says about addresses and routes, to compare before and after.
    static std::string NetworkSnapshot();

    std::string m_dhcpLinkName = kDhcpLink;

private:
    // What the command line of a dhclient started by this test's backend holds.
    std::string OwnClientMark() const;

    std::unique_ptr<PeerNamespace> m_peer;
    std::unique_ptr<VethPair> m_dhcpLink;
    std::unique_ptr<VethPair> m_fixedLink;
    std::unique_ptr<DhcpServer> m_server;
    std::string m_folder;
};

}  // namespace netpages_test
