// The machine's network adapters as rtnetlink reports them: links, their addresses and the
// default routes of the main table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ip_address.h"

namespace service::linux_system {

struct AdapterAddress {
    IpAddress address;
    int prefixLength = 0;
    bool permanent = false;      // configured without a lifetime (not from a DHCP client)
    uint32_t createdCentis = 0;  // IFA_CACHEINFO cstamp: hundredths of a second since boot
};

struct Adapter {
    int index = 0;
    std::string name;   // kernel bytes, not necessarily UTF-8
    std::string kind;   // link kind ("veth", "bridge"), empty for hardware
    std::string alias;  // ifalias, empty when none is set
    unsigned flags = 0;   // IFF_*
    int operState = 0;    // IF_OPER_*
    std::vector<uint8_t> hardwareAddress;
    std::vector<AdapterAddress> ipv4;  // in the kernel's order; the first is the primary
    std::vector<AdapterAddress> ipv6;
    std::optional<uint32_t> defaultRouteMetric;  // lowest metric of an IPv4 default route through it
    std::optional<IpAddress> defaultGateway;     // that route's gateway, if it names one

    bool IsLoopback() const;
    bool HasAddress(const IpAddress& address) const;  // IPv4-mapped addresses count as IPv4
    const AdapterAddress* Ipv6LinkLocal() const;
};

// Every adapter but loopback, ordered for the pages: the ones carrying a default route first,
// then the others, each group by interface index. Empty when rtnetlink cannot be read.
std::vector<Adapter> ReadAdapters();

// The adapter of the default route with the lowest metric, if any.
const Adapter* DefaultRouteAdapter(const std::vector<Adapter>& adapters);

// Whether a name stays one path component when joined to a folder (not empty, ".", ".." nor
// holding '/' or NUL): what the kernel makes of every adapter name, and what a name must be before the
// readers build a path of it.
bool IsOnePathComponent(const std::string& name);

// "Up", "Down", "Dormant", ... for the operational state.
std::string OperStateWord(int operState);

// "aa:bb:cc:dd:ee:ff", lower case; empty for an adapter without a hardware address.
std::string HardwareAddressText(const std::vector<uint8_t>& bytes);

}  // namespace service::linux_system
