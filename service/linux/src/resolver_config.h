// The system resolver's name servers from /etc/resolv.conf.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ip_address.h"

namespace service::linux_system {

// The "nameserver" entries of a resolv.conf text, in order; entries that are no address are left out.
std::vector<IpAddress> ParseNameservers(std::string_view text);

// The name servers of /etc/resolv.conf; nullopt when the file cannot be read.
std::optional<std::vector<IpAddress>> SystemNameservers();

}  // namespace service::linux_system
