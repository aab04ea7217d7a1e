// Every TCP and UDP socket of the machine, IPv4 and IPv6, from one sock_diag dump per family and
// protocol, the later dumps on a second thread joined before the answer. Works unprivileged.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ip_address.h"

namespace service::linux_system {

enum class Transport { Tcp, Udp };

struct TcpByteCounters {
    uint64_t received = 0;  // tcpi_bytes_received
    uint64_t acked = 0;     // tcpi_bytes_acked: sent and acknowledged by the peer
};

struct SocketEntry {
    Transport transport = Transport::Tcp;
    int state = 0;            // the kernel's TCP_* state (UDP: TCP_CLOSE unconnected, TCP_ESTABLISHED connected)
    IpAddress localAddress;
    IpAddress remoteAddress;
    uint16_t localPort = 0;
    uint16_t remotePort = 0;
    uint32_t inode = 0;       // 0 for sockets no descriptor holds (TIME_WAIT, request sockets)
    uint64_t cookie = 0;      // unique for the socket's life, never reused
    std::optional<TcpByteCounters> counters;  // TCP, when asked for and the kernel reports them
};

struct SocketQuery {
    bool tcp = true;
    bool udp = true;
    bool tcpCounters = false;  // ask for tcp_info (makes the dump larger)
};

// The sockets, TCP before UDP, each IPv4 before IPv6. A family the kernel cannot dump (IPv6
// disabled, module missing) is left out; nullopt when sock_diag cannot be opened at all.
std::optional<std::vector<SocketEntry>> ReadSockets(const SocketQuery& query);

}  // namespace service::linux_system
