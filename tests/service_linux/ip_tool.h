// The second path for the adapter answers: what `ip -j` reports.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace netpages_test {

// `ip -j addr show`: the links with their addresses, by name (loopback left out).
std::map<std::string, nlohmann::json> IpLinks();
// The gateway of the default route through the link, "" when there is none.
std::string IpDefaultGateway(const std::string& link);
// The first IPv4 address of the link and its prefix, {"", 0} when there is none.
std::pair<std::string, int> IpFirstIpv4(const nlohmann::json& link);
// "255.255.255.0" for 24, computed without the backend's code.
std::string MaskOfPrefix(int prefix);

}  // namespace netpages_test
