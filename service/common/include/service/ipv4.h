// Dotted IPv4 text as the pages send and read it ("192.0.2.10").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Four decimal fields of 1 to 3 digits, each 0 to 255, joined by points; nothing else.
std::optional<uint32_t> ParseIpv4(std::string_view text);
std::string FormatIpv4(uint32_t address);
// A mask of leading one bits followed by zero bits, at least one bit set.
bool IsContiguousMask(uint32_t mask);

}  // namespace service
