// What the endpoint listing keeps of each socket while it writes its text: the addresses of the
// socket's own family, the ports, the state and the inode, 20 bytes for IPv4 and 44 for IPv6
// against the dump's 88, in lists of their exact size. The text is the largest thing the service
// makes (42 MiB at 100,000 sockets), and these lists are what lives beside it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ip_address.h"
#include "socket_table.h"

namespace service::linux_system {

template <size_t AddressBytes>
struct ListedSocket {
    std::array<uint8_t, AddressBytes> local;
    std::array<uint8_t, AddressBytes> remote;
    uint16_t localPort;
    uint16_t remotePort;
    uint32_t inode;
    uint8_t state;  // the kernel's TCP_* state
    bool udp;

    IpAddress LocalAddress() const { return Address(local); }
    IpAddress RemoteAddress() const { return Address(remote); }

private:
    static IpAddress Address(const std::array<uint8_t, AddressBytes>& bytes) {
        return AddressBytes == 4 ? IpAddress::V4(bytes.data()) : IpAddress::V6(bytes.data());
    }
};

// The sockets of a dump by family, each list in the dump's order. The dump gives each transport's
// IPv4 sockets before its IPv6 ones, so the two lists, read in turn, are the dump's order for each
// transport.
struct ListedSockets {
    // Endpoints on a loopback address are left out unless showLocal.
    ListedSockets(const std::vector<SocketEntry>& sockets, bool showLocal);

    bool Empty() const { return v4.empty() && v6.empty(); }

    std::vector<ListedSocket<4>> v4;
    std::vector<ListedSocket<16>> v6;
};

}  // namespace service::linux_system
