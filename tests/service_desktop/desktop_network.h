// The desktop tests' machine, one per test process: the desktop sandbox (NetworkManager,
// firewalld, polkitd on a private bus) managing two veth links to a peer namespace.
//   npd0 - its peer (198.51.100.1/24) runs dnsmasq (--no-ping: a lease in ~50 ms) with leases
//          from 198.51.100.50-99, router 198.51.100.1, name servers 198.51.100.1 and .2; the
//          profile "np-dhcp" starts it on the fixed 198.51.100.9/24.
//   npf0 - profile "np-fixed": 192.0.2.10/24 with the default route through the peer's
//          192.0.2.254; no DHCP server on that link.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "desktop_sandbox.h"
#include "system_command.h"
#include "test_network.h"

namespace netpages_test {

inline constexpr const char* kDhcpLink = "npd0";
inline constexpr const char* kFixedLink = "npf0";
inline constexpr const char* kFixedAddress = "192.0.2.10";
inline constexpr const char* kFixedGateway = "192.0.2.254";
inline constexpr const char* kDhcpServer = "198.51.100.1";

struct DesktopNetwork {
    DesktopSandbox& sandbox;
    const PeerNamespace& peer;
};

// Starts it once; null with the reason when it cannot be had (not root, managers not installed).
DesktopNetwork* StartDesktopNetwork(std::string& why);

// The IPv4 addresses of a link as `ip -j addr` shows them ("192.0.2.10/24 forever", "... dynamic").
std::string Ipv4Summary(const std::string& link);
// `nmcli -g FIELD device show LINK`.
std::string NmcliField(const std::string& link, const std::string& field);
// The keyfile of a profile as NetworkManager wrote it to disk.
std::string ProfileOnDisk(const std::string& profileId);

#define NETPAGES_REQUIRE_DESKTOP(network)                                              \
    ::netpages_test::DesktopNetwork* network = nullptr;                                \
    do {                                                                               \
        std::string why;                                                               \
        network = ::netpages_test::StartDesktopNetwork(why);                           \
        if (!network) GTEST_SKIP() << "needs the desktop's managers: " << why;         \
    } while (false)

}  // namespace netpages_test
