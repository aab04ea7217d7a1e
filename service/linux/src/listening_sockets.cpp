/*
 * Takes a fresh socket dump, keeps the sockets that wait for traffic and pairs each with the
 * program that owns it. The owner table lives on between calls and is brought up to date from each
 * dump before it is asked.
 */
#include "listening_sockets.h"

#include <netinet/tcp.h>

namespace service::linux_system {
namespace {

bool Waits(const SocketEntry& socket) {
    if (socket.transport == Transport::Tcp) return socket.state == TCP_LISTEN;
    return socket.remotePort == 0 && socket.localPort != 0;  // bound, without a peer
}

}  // namespace

std::vector<service::ListeningSocket> ListeningSockets::Read() {
    const auto sockets = ReadSockets({.tcp = true, .udp = true});
    if (!sockets) return {};
    // Held to the end, because the owner pointers used below point at data that another thread's
    // Update could change.
    std::lock_guard lock(m_mutex);
    m_owners.Update(*sockets);
    std::vector<service::ListeningSocket> waiting;
    for (const SocketEntry& socket : *sockets) {
        const ProcessInfo* owner = Waits(socket) ? m_owners.OwnerOf(socket.inode) : nullptr;
        if (!owner || owner->path.empty()) continue;
        waiting.push_back({socket.transport == Transport::Tcp ? service::Protocol::Tcp : service::Protocol::Udp,
                           socket.localPort, owner->path});
    }
    return waiting;
}

}  // namespace service::linux_system
