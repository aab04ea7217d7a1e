// A netlink socket (rtnetlink, sock_diag) through libmnl: changes the kernel acknowledges, and
// dumps. Every request gets its own sequence number; answers to other requests are passed over.
#pragma once

#include <linux/netlink.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

struct mnl_socket;

namespace service::netlink {

// A refusal of the kernel, or a socket that failed: the error number and the text (the extended
// acknowledgement's message where the kernel sends one, else the error number's text).
class NetlinkError : public std::runtime_error {
public:
    NetlinkError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

class NetlinkSocket {
public:
    using MessageHandler = std::function<void(const nlmsghdr&)>;

    // A socket of the bus (NETLINK_ROUTE, NETLINK_SOCK_DIAG); throws NetlinkError when it cannot
    // be opened.
    explicit NetlinkSocket(int bus);
    // The same, null instead of the exception (readers that show nothing rather than fail).
    static std::unique_ptr<NetlinkSocket> TryOpen(int bus);
    ~NetlinkSocket();
    NetlinkSocket(const NetlinkSocket&) = delete;
    NetlinkSocket& operator=(const NetlinkSocket&) = delete;

    // Sends the request with NLM_F_ACK and waits for the acknowledgement; throws NetlinkError with
    // the kernel's text when it refuses.
    void Change(nlmsghdr& request);
    // Sends the request with NLM_F_DUMP and hands every answer to onMessage until the dump ends;
    // throws NetlinkError when the socket or the kernel fails.
    void Dump(nlmsghdr& request, const MessageHandler& onMessage);
    // The same, false instead of the exception.
    bool TryDump(nlmsghdr& request, const MessageHandler& onMessage);

private:
    void Send(nlmsghdr& request);
    // Reads answers to the last request until its acknowledgement or the end of the dump.
    void ReadAnswers(const MessageHandler& onMessage);

    mnl_socket* m_socket = nullptr;
    unsigned m_portId = 0;
    unsigned m_sequence = 0;
    std::unique_ptr<char[]> m_buffer;
};

}  // namespace service::netlink
