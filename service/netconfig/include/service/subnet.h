// Networks as prefixes, IPv4 and IPv6, and the local subnets of the machine's adapters.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct Subnet {
    int family = AF_INET;            // AF_INET or AF_INET6
    std::array<uint8_t, 16> bytes{};  // network byte order, host bits zero; IPv4 uses the first four
    int prefix = 0;

    // "192.0.2.0/24", "2001:db8::/64"; a single address without its full-length prefix.
    std::string ToText() const;
    bool Contains(const Subnet& other) const;
    friend bool operator==(const Subnet&, const Subnet&) = default;
};

// The network of an address (the family's size of bytes, network order) with that prefix
// length, which must fit the family.
Subnet NetworkOf(int family, const void* address, int prefix);

// An address ("192.0.2.7", "2001:db8::1"), a prefix ("192.0.2.0/24") or an IPv4 network with a
// dotted mask ("192.0.2.0/255.255.255.0"); host bits are cleared. nullopt for anything else.
std::optional<Subnet> ParseSubnet(std::string_view text);

// The networks of every address of the machine's adapters (both families), loopback left out,
// without repeats. Throws std::runtime_error when rtnetlink cannot be read.
std::vector<Subnet> LocalSubnets();

}  // namespace service
