// An IPv4 or IPv6 address as the kernel hands it over (network byte order), with the text forms the
// answers use.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace service::linux_system {

struct IpAddress {
    int family = AF_INET;                 // AF_INET or AF_INET6
    std::array<uint8_t, 16> bytes{};      // IPv4 uses the first four

    static IpAddress V4(const void* data) { IpAddress a; std::memcpy(a.bytes.data(), data, 4); return a; }
    static IpAddress V6(const void* data) {
        IpAddress a;
        a.family = AF_INET6;
        std::memcpy(a.bytes.data(), data, 16);
        return a;
    }

    bool IsV4() const { return family == AF_INET; }
    bool IsUnspecified() const;
    bool IsLoopback() const;        // 127/8, ::1 and ::ffff:127/104
    bool IsV4Mapped() const;        // ::ffff:a.b.c.d
    IpAddress Unmapped() const;     // the IPv4 address inside a mapped one; others unchanged

    std::string ToText() const;     // inet_ntop form
    friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

struct IpAddressHash {
    size_t operator()(const IpAddress& a) const;
};

// Dotted mask of a prefix length, "255.255.255.0" for 24.
std::string Ipv4MaskText(int prefixLength);

}  // namespace service::linux_system
