#include "socket_table.h"

#include <libmnl/libmnl.h>
#include <linux/inet_diag.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include "service/netlink_message.h"
#include "service/netlink_socket.h"

namespace service::linux_system {

namespace {

using namespace service::netlink;

constexpr uint32_t kAllStates = ~uint32_t{0};

nlmsghdr& DumpRequest(char* buffer, uint8_t family, uint8_t protocol, bool counters) {
    auto [request, body] = StartRequest<inet_diag_req_v2>(buffer, SOCK_DIAG_BY_FAMILY, NLM_F_REQUEST | NLM_F_DUMP);
    body->sdiag_family = family;
    body->sdiag_protocol = protocol;
    body->idiag_states = kAllStates;
    if (counters) body->idiag_ext = 1 << (INET_DIAG_INFO - 1);
    return *request;
}

IpAddress DiagAddress(uint8_t family, const uint32_t (&words)[4]) {
    return family == AF_INET ? IpAddress::V4(words) : IpAddress::V6(words);
}

std::optional<TcpByteCounters> ReadCounters(const nlmsghdr& message) {
    const auto attributes = ParseAttributes<INET_DIAG_INFO + 1>(message, sizeof(inet_diag_msg));
    const nlattr* attribute = attributes[INET_DIAG_INFO];
    if (!attribute) return std::nullopt;
    // Older kernels send a shorter tcp_info; the counters are there only when it reaches them.
    tcp_info info{};
    const size_t size = mnl_attr_get_payload_len(attribute);
    if (size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return std::nullopt;
    std::memcpy(&info, mnl_attr_get_payload(attribute), std::min(size, sizeof info));
    return TcpByteCounters{info.tcpi_bytes_received, info.tcpi_bytes_acked};
}

void AddSocket(const nlmsghdr& message, Transport transport, bool counters, std::vector<SocketEntry>& sockets) {
    const auto* diag = MessageHeader<inet_diag_msg>(message);
    if (message.nlmsg_type != SOCK_DIAG_BY_FAMILY || !diag) return;
    SocketEntry& entry = sockets.emplace_back();
    entry.transport = transport;
    entry.state = diag->idiag_state;
    entry.localAddress = DiagAddress(diag->idiag_family, diag->id.idiag_src);
    entry.remoteAddress = DiagAddress(diag->idiag_family, diag->id.idiag_dst);
    entry.localPort = ntohs(diag->id.idiag_sport);
    entry.remotePort = ntohs(diag->id.idiag_dport);
    entry.inode = diag->idiag_inode;
    entry.cookie = uint64_t{diag->id.idiag_cookie[1]} << 32 | diag->id.idiag_cookie[0];
    if (counters) entry.counters = ReadCounters(message);
}

struct Dump {
    Transport transport;
    uint8_t protocol;
    uint8_t family;
    bool counters;
};

// One dump; false when sock_diag cannot be opened. A dump that failed part-way adds nothing.
bool DumpInto(const Dump& dump, std::vector<SocketEntry>& sockets) {
    // A socket per dump: one that failed part-way may still hold the rest of its answer.
    auto socket = NetlinkSocket::TryOpen(NETLINK_SOCK_DIAG);
    if (!socket) return false;
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    const size_t before = sockets.size();
    const bool done =
        socket->TryDump(DumpRequest(buffer, dump.family, dump.protocol, dump.counters),
                        [&](const nlmsghdr& m) { AddSocket(m, dump.transport, dump.counters, sockets); });
    if (!done) sockets.resize(before);
    return true;
}

}  // namespace

std::optional<std::vector<SocketEntry>> ReadSockets(const SocketQuery& query) {
    std::vector<Dump> dumps;
    if (query.tcp)
        for (uint8_t family : {AF_INET, AF_INET6}) dumps.push_back({Transport::Tcp, IPPROTO_TCP, family, query.tcpCounters});
    if (query.udp)
        for (uint8_t family : {AF_INET, AF_INET6}) dumps.push_back({Transport::Udp, IPPROTO_UDP, family, false});
    if (dumps.empty()) return std::nullopt;
    // The kernel walks all of its sockets for every dump, so the later dumps run on a second
    // thread while the first (IPv4 TCP, as a rule the largest) runs on this one.
    std::vector<SocketEntry> sockets;
    std::vector<SocketEntry> later;
    std::atomic<bool> opened = false;
    std::exception_ptr laterFailure;
    auto runLater = [&] {
        try {
            for (size_t i = 1; i < dumps.size(); ++i)
                if (DumpInto(dumps[i], later)) opened = true;
        } catch (...) {
            laterFailure = std::current_exception();
        }
    };
    {
        std::jthread second;
        try {
            second = std::jthread(runLater);
        } catch (const std::system_error&) {
            runLater();  // no thread to be had
        }
        if (DumpInto(dumps[0], sockets)) opened = true;
    }
    if (laterFailure) std::rethrow_exception(laterFailure);
    if (!opened) return std::nullopt;
    sockets.insert(sockets.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
    return sockets;
}

}  // namespace service::linux_system
