/*
 * Converts IPv4 addresses between dotted text and a number whose top byte is the first field, and
 * tests netmasks in that form.
 */
#include "service/ipv4.h"

#include <charconv>

namespace service {

std::optional<uint32_t> ParseIpv4(std::string_view text) {
    uint32_t address = 0;
    for (int field = 0; field < 4; ++field) {
        const size_t end = field < 3 ? text.find('.') : text.size();
        if (end == std::string_view::npos || end == 0 || end > 3) return std::nullopt;
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
        // The stop check refuses a fifth field: "4.5" fits in three characters, but parsing stops
        // at the dot.
        if (error != std::errc() || stop != text.data() + end || value > 255) return std::nullopt;
        address = address << 8 | value;
        text.remove_prefix(field < 3 ? end + 1 : end);
    }
    return address;
}

std::string FormatIpv4(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool IsContiguousMask(uint32_t mask) {
    const uint32_t hostBits = ~mask;
    return mask != 0 && (hostBits & (hostBits + 1)) == 0;
}

}  // namespace service
