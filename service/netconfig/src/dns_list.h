// The DNS list the page sends: dotted addresses joined by commas (blanks are accepted too);
// 0.0.0.0 stands for a field left blank and is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace service::netconfig {

// Throws CommandError naming the first entry that is not a dotted IPv4 address.
std::vector<uint32_t> ParseDnsList(const std::string& text);
// "192.0.2.53 192.0.2.54", as the adapter list shows an adapter's servers.
std::string DnsListText(const std::vector<uint32_t>& servers);

}  // namespace service::netconfig
