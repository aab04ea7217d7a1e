// The IPv4 configuration of the machine's adapters as rtnetlink holds it, and the changes this
// backend makes to it: addresses with their lifetimes, default routes of the main table, links up.
// Every change goes through netlink; refusals throw KernelError with the kernel's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/netlink_socket.h"

namespace service::netconfig {

struct Ipv4Entry {
    int index = 0;              // interface index
    uint32_t address = 0;       // host byte order
    int prefix = 32;
    uint32_t broadcast = 0;     // 0: none
    // Seconds left, as the kernel counts them; nullopt: forever (a fixed address).
    std::optional<uint32_t> validSeconds;
    std::optional<uint32_t> preferredSeconds;

    bool Permanent() const { return !validSeconds; }
};

struct DefaultRouteEntry {
    int index = 0;
    uint32_t gateway = 0;  // host byte order; 0: none (a device route)
    uint32_t metric = 0;
    uint8_t protocol = 0;  // RTPROT_*; 0 when adding: RTPROT_STATIC
};

// A route through one adapter other than a default route of the main table and the routes the
// kernel makes for the adapter's addresses: one the user or a program added. Kept as the kernel
// dumped it, so that it goes back with every attribute it had.
struct AdapterRoute {
    std::vector<char> message;
};

// The broadcast address of a subnet (0 for /31 and /32, which have none).
uint32_t BroadcastOf(uint32_t address, int prefix);

class KernelNetwork {
public:
    // The interface index of the link with exactly this name, among the links of this network namespace.
    std::optional<int> LinkIndex(const std::string& name);
    std::vector<Ipv4Entry> Ipv4Addresses();                 // of every link
    std::vector<DefaultRouteEntry> Ipv4DefaultRoutes();     // single-path, main table
    std::vector<AdapterRoute> Ipv4OwnRoutes(int index);     // of that link, single-path, any table

    // Adds the address, or with replace updates one the link holds (its lifetimes).
    void AddAddress(const Ipv4Entry& entry, bool replace);
    void DeleteAddress(const Ipv4Entry& entry);
    void AddDefaultRoute(const DefaultRouteEntry& route);
    void DeleteDefaultRoute(const DefaultRouteEntry& route);
    // Adds the route as it was dumped; false when the kernel holds it still.
    bool AddRoute(const AdapterRoute& route);
    void SetLinkUp(int index);

private:
    netlink::NetlinkSocket m_netlink{NETLINK_ROUTE};
};

}  // namespace service::netconfig
