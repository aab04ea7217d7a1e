// What the firewalld tests look at: connections from the peer, firewall-cmd's listings.
#pragma once

#include <string>

#include "desktop_network.h"

namespace netpages_test {

// What a connection from the peer to the fixed adapter's address meets: "open", "reject" (the
// zone's reject answers at once) or "drop" (no answer within a second).
std::string Probe(const PeerNamespace& peer, int port);
// firewall-cmd's output without the final line feed; a failure fails the test.
std::string FirewallCmd(const Arguments& arguments);
// Every zone, at runtime and in the permanent configuration, in an order of its own: each
// zone's lines and each line's words sorted, since an item put back comes last.
std::string AllZones();
std::string PortInfo(int port, const char* protocol, const char* name);

}  // namespace netpages_test
