/*
 * Parses, prints and compares IPv4 and IPv6 subnets. ParseSubnet and NetworkOf both finish with
 * ClearHostBits, so the address bits beyond the prefix are zero in what they return; Contains
 * relies on this when it compares bytes directly.
 */
#include <arpa/inet.h>

#include <charconv>
#include <cstring>

#include "service/subnet.h"

namespace service {

namespace {

int FullLength(int family) { return family == AF_INET ? 32 : 128; }

void ClearHostBits(Subnet& subnet) {
    for (int bit = subnet.prefix; bit < FullLength(subnet.family); ++bit)
        subnet.bytes[static_cast<size_t>(bit / 8)] &= static_cast<uint8_t>(~(0x80u >> (bit % 8)));
}

std::optional<int> PrefixOfMask(const std::string& text) {
    in_addr mask{};
    if (inet_pton(AF_INET, text.c_str(), &mask) != 1) return std::nullopt;
    const uint32_t bits = ntohl(mask.s_addr);
    const uint32_t hostBits = ~bits;
    if ((hostBits & (hostBits + 1)) != 0) return std::nullopt;  // not leading ones then zeros
    return __builtin_popcount(bits);
}

std::optional<int> PrefixLength(const std::string& text, int family) {
    if (family == AF_INET && text.find('.') != std::string::npos) return PrefixOfMask(text);
    int prefix = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), prefix);
    // from_chars stops at the first character that is no digit, so the end check is what refuses
    // "24x".
    if (error != std::errc() || end != text.data() + text.size() || prefix < 0 || prefix > FullLength(family))
        return std::nullopt;
    return prefix;
}

}  // namespace

std::string Subnet::ToText() const {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(family, bytes.data(), text, sizeof text);
    return prefix == FullLength(family) ? text : std::string(text) + "/" + std::to_string(prefix);
}

bool Subnet::Contains(const Subnet& other) const {
    if (family != other.family || prefix > other.prefix) return false;
    Subnet narrowed = other;
    narrowed.prefix = prefix;
    ClearHostBits(narrowed);
    return narrowed.bytes == bytes;
}

Subnet NetworkOf(int family, const void* address, int prefix) {
    Subnet subnet;
    subnet.family = family;
    std::memcpy(subnet.bytes.data(), address, family == AF_INET ? 4 : 16);
    subnet.prefix = prefix;
    ClearHostBits(subnet);
    return subnet;
}

std::optional<Subnet> ParseSubnet(std::string_view text) {
    const size_t slash = text.find('/');
    const std::string address(text.substr(0, slash));
    Subnet subnet;
    subnet.family = address.find(':') == std::string::npos ? AF_INET : AF_INET6;
    if (inet_pton(subnet.family, address.c_str(), subnet.bytes.data()) != 1) return std::nullopt;
    subnet.prefix = FullLength(subnet.family);
    if (slash != std::string_view::npos) {
        const auto prefix = PrefixLength(std::string(text.substr(slash + 1)), subnet.family);
        if (!prefix) return std::nullopt;
        subnet.prefix = *prefix;
    }
    ClearHostBits(subnet);
    return subnet;
}

}  // namespace service
