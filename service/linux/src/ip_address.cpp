/*
 * Classifies, hashes and prints addresses held in network byte order, with the family deciding how
 * many of the sixteen bytes count.
 */
#include "ip_address.h"

#include <arpa/inet.h>

#include <algorithm>

namespace service::linux_system {

namespace {
constexpr std::array<uint8_t, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
}

bool IpAddress::IsUnspecified() const {
    const size_t size = IsV4() ? 4 : 16;
    return std::all_of(bytes.begin(), bytes.begin() + size, [](uint8_t b) { return b == 0; });
}

bool IpAddress::IsV4Mapped() const {
    return !IsV4() && std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin());
}

IpAddress IpAddress::Unmapped() const { return IsV4Mapped() ? V4(bytes.data() + 12) : *this; }

bool IpAddress::IsLoopback() const {
    const IpAddress a = Unmapped();
    if (a.IsV4()) return a.bytes[0] == 127;
    static const std::array<uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return a.bytes == loopback;
}

std::string IpAddress::ToText() const {
    // Starts out empty so that a failed inet_ntop yields empty text.
    char text[INET6_ADDRSTRLEN] = "";
    inet_ntop(family, bytes.data(), text, sizeof text);
    return text;
}

size_t IpAddressHash::operator()(const IpAddress& a) const {
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, a.bytes.data(), 8);
    std::memcpy(&high, a.bytes.data() + 8, 8);
    // Multiplying one half keeps equal halves from simply cancelling out in the XOR.
    return std::hash<uint64_t>{}(low ^ (high * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(a.family));
}

std::string Ipv4MaskText(int prefixLength) {
    const int bits = std::clamp(prefixLength, 0, 32);
    // Zero is handled apart because shifting a 32-bit value by 32 is undefined. A prefix of 20
    // shifts by 12, giving 0xFFFFF000, or 255.255.240.0.
    const uint32_t mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
    const uint32_t network = htonl(mask);
    return IpAddress::V4(&network).ToText();
}

}  // namespace service::linux_system
