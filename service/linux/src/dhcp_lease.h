// Leases of the DHCP clients that keep them: dhclient's text lease files and dhcpcd's raw ones.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapter_table.h"
#include "ip_address.h"
#include "service/system_roots.h"

namespace service::linux_system {

struct DhcpLease {
    std::string interface;
    IpAddress address;
    std::optional<IpAddress> server;
    time_t obtained = 0;  // 0: unknown
    time_t expires = 0;   // 0: unknown or never
};

// Every lease block of a dhclient lease file, in file order.
std::vector<DhcpLease> ParseDhclientLeases(std::string_view text);

// A dhcpcd lease: the server's DHCP message as received, taken at the file's modification time.
std::optional<DhcpLease> ParseDhcpcdLease(std::string_view message, const std::string& interface, time_t written);

// The lease behind an adapter's address: the newest lease of a DHCP client for that adapter that
// names one of its IPv4 addresses held with a lifetime. Reads the clients' lease folders of roots.
std::optional<DhcpLease> FindAdapterLease(const Adapter& adapter, const SystemRoots& roots);

// "2026-12-23 14:05:09" in local time; empty for 0.
std::string LeaseTimeText(time_t when);

}  // namespace service::linux_system
