// A netlink socket that runs dump requests (rtnetlink, sock_diag) through libmnl.
#pragma once

#include <linux/netlink.h>

#include <functional>
#include <memory>

struct mnl_socket;

namespace service::linux_system {

class NetlinkSocket {
public:
    using MessageHandler = std::function<void(const nlmsghdr&)>;

    // A socket of the given bus (NETLINK_ROUTE, NETLINK_SOCK_DIAG); null when it cannot be opened.
    static std::unique_ptr<NetlinkSocket> Open(int bus);
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    // Sends a request that carries NLM_F_DUMP (its sequence number is set here) and hands every
    // answer message to onMessage until the kernel ends the dump. False on a socket or kernel error.
    bool Dump(nlmsghdr& request, const MessageHandler& onMessage);

private:
    explicit NetlinkSocket(mnl_socket* socket);

    mnl_socket* m_socket;
    unsigned m_portId;
    unsigned m_sequence = 0;
    std::unique_ptr<char[]> m_buffer;
};

}  // namespace service::linux_system
