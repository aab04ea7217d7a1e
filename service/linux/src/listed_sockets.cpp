/*
 * Splits a socket dump into two compact lists by address family, counting first so that each list
 * is allocated once, then copying what the listing needs.
 */
#include "listed_sockets.h"

#include <algorithm>

namespace service::linux_system {

namespace {

template <size_t AddressBytes>
ListedSocket<AddressBytes> Listed(const SocketEntry& socket) {
    ListedSocket<AddressBytes> listed{};
    // Takes the leading AddressBytes bytes, so an IPv4 address has to sit in the first 4 bytes of
    // the dump's address.
    std::copy_n(socket.localAddress.bytes.begin(), AddressBytes, listed.local.begin());
    std::copy_n(socket.remoteAddress.bytes.begin(), AddressBytes, listed.remote.begin());
    listed.localPort = socket.localPort;
    listed.remotePort = socket.remotePort;
    listed.inode = socket.inode;
    listed.state = static_cast<uint8_t>(socket.state);
    listed.udp = socket.transport == Transport::Udp;
    return listed;
}

}  // namespace

ListedSockets::ListedSockets(const std::vector<SocketEntry>& sockets, bool showLocal) {
    const auto listed = [showLocal](const SocketEntry& socket) { return showLocal || !socket.localAddress.IsLoopback(); };
    // Both counts use the copy loop's filter, or the reserved sizes would be wrong: of 10 sockets
    // with 3 hidden and 5 of the rest IPv4, it reserves 5 and 7 - 5 = 2.
    const auto ofV4 = std::count_if(sockets.begin(), sockets.end(),
                                    [&](const SocketEntry& socket) { return listed(socket) && socket.localAddress.IsV4(); });
    const auto all = std::count_if(sockets.begin(), sockets.end(), listed);
    v4.reserve(static_cast<size_t>(ofV4));
    v6.reserve(static_cast<size_t>(all - ofV4));
    for (const SocketEntry& socket : sockets) {
        if (!listed(socket)) continue;
        if (socket.localAddress.IsV4()) v4.push_back(Listed<4>(socket));
        else v6.push_back(Listed<16>(socket));
    }
}

}  // namespace service::linux_system
