// The firewall's exceptions as its keepers hold them, whoever keeps the firewall (our nftables
// table or firewalld), and the sockets that program exceptions open ports for.
#pragma once

#include <cstdint>
#include <string>

#include "service/firewall_params.h"

namespace service {

// Scopes: "*" (any computer), "LocalSubNet" (any letter case: the networks of the machine's
// adapters) or a comma-separated list of addresses and networks ("192.0.2.7,198.51.100.0/24",
// "2001:db8::/64", "192.0.2.0/255.255.255.0"), which may name LocalSubNet too.
struct PortException {
    uint16_t port = 0;
    Protocol protocol = Protocol::Tcp;
    std::string name;
    std::string scope = "*";
    bool enabled = true;

    friend bool operator==(const PortException&, const PortException&) = default;
};

// Linux cannot match a packet to a program's path: a program exception opens the ports on which
// processes of that program listen, looked at again while the firewall is open.
struct ProgramException {
    std::string path;
    std::string name;
    std::string scope = "*";
    bool enabled = true;

    friend bool operator==(const ProgramException&, const ProgramException&) = default;
};

// A socket waiting for traffic (TCP listening, UDP bound without a peer) and its program's path.
struct ListeningSocket {
    Protocol protocol = Protocol::Tcp;
    uint16_t port = 0;
    std::string programPath;
};

}  // namespace service
