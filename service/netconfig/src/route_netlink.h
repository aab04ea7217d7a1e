// A route netlink socket through libmnl: changes that the kernel acknowledges, and dumps.
#pragma once

#include <linux/netlink.h>

#include <functional>
#include <memory>

struct mnl_socket;

namespace service::netconfig {

class RouteNetlink {
public:
    using MessageHandler = std::function<void(const nlmsghdr&)>;

    // Throws KernelError when the socket cannot be opened.
    RouteNetlink();
    ~RouteNetlink();
    RouteNetlink(const RouteNetlink&) = delete;
    RouteNetlink& operator=(const RouteNetlink&) = delete;

    // Sends the request with NLM_F_ACK and waits for the acknowledgement; throws KernelError with
    // the kernel's text when it refuses.
    void Change(nlmsghdr& request);
    // Sends a request that carries NLM_F_DUMP and hands every answer to onMessage.
    void Dump(nlmsghdr& request, const MessageHandler& onMessage);

private:
    // Reads answers to the last request until its acknowledgement or the end of the dump.
    void ReadAnswers(const MessageHandler& onMessage);
    void Send(nlmsghdr& request);

    mnl_socket* m_socket = nullptr;
    unsigned m_portId = 0;
    unsigned m_sequence = 0;
    std::unique_ptr<char[]> m_buffer;
};

}  // namespace service::netconfig
