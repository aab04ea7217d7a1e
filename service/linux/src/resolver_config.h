// The system resolver's name servers from its file, /etc/resolv.conf.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "ip_address.h"

namespace service::linux_system {

// The "nameserver" entries of a resolv.conf text, in order; entries that are no address are left out.
std::vector<IpAddress> ParseNameservers(std::string_view text);

// The name servers of the resolver's file (/etc/resolv.conf on the machine); nullopt when the
// file cannot be read.
std::optional<std::vector<IpAddress>> SystemNameservers(const std::filesystem::path& resolverFile);

}  // namespace service::linux_system
