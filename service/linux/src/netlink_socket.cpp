/*
 * Opens a netlink socket through libmnl and runs one dump request at a time on it, passing each
 * answer message to the caller's handler. All dumps share one receive buffer, so a message is
 * valid only during the handler's call.
 */
#include "netlink_socket.h"

#include <libmnl/libmnl.h>

namespace service::linux_system {

namespace {

// Large enough for the kernel's biggest dump chunk (32 KiB), so a dump of 100,000 sockets takes
// a few thousand reads rather than tens of thousands.
constexpr size_t kReceiveBufferSize = 64 * 1024;

int CallHandler(const nlmsghdr* message, void* data) {
    (*static_cast<const NetlinkSocket::MessageHandler*>(data))(*message);
    return MNL_CB_OK;
}

}  // namespace

std::unique_ptr<NetlinkSocket> NetlinkSocket::Open(int bus) {
    mnl_socket* socket = mnl_socket_open2(bus, SOCK_CLOEXEC);
    if (!socket) return nullptr;
    // The port id is settled by this bind, so it must come before the constructor, which reads the
    // id for matching answers.
    if (mnl_socket_bind(socket, 0, MNL_SOCKET_AUTOPID) < 0) {
        mnl_socket_close(socket);
        return nullptr;
    }
    return std::unique_ptr<NetlinkSocket>(new NetlinkSocket(socket));
}

NetlinkSocket::NetlinkSocket(mnl_socket* socket)
    : m_socket(socket), m_portId(mnl_socket_get_portid(socket)), m_buffer(new char[kReceiveBufferSize]) {}

NetlinkSocket::~NetlinkSocket() { mnl_socket_close(m_socket); }

bool NetlinkSocket::Dump(nlmsghdr& request, const MessageHandler& onMessage) {
    // A new number for each dump lets mnl_cb_run reject messages that answer another request.
    request.nlmsg_seq = ++m_sequence;
    if (mnl_socket_sendto(m_socket, &request, request.nlmsg_len) < 0) return false;
    for (;;) {
        const ssize_t received = mnl_socket_recvfrom(m_socket, m_buffer.get(), kReceiveBufferSize);
        if (received < 0) return false;
        const int result = mnl_cb_run(m_buffer.get(), static_cast<size_t>(received), m_sequence, m_portId,
                                      CallHandler, const_cast<MessageHandler*>(&onMessage));
        if (result == MNL_CB_ERROR) return false;
        // The message that ends the dump gives MNL_CB_STOP; until then CallHandler's MNL_CB_OK
        // leads to another read.
        if (result == MNL_CB_STOP) return true;
    }
}

}  // namespace service::linux_system
