/*
 * Sends netlink requests and reads their answers over one socket. Change and Dump set the
 * request's flags, Send numbers it, and ReadAnswers blocks until that number's acknowledgement or
 * end of dump arrives. The number and the receive buffer are shared by the whole object, so
 * requests run strictly one after another, and a handler must not use the same socket. Failures
 * travel as NetlinkError, which TryOpen and TryDump turn into null or false.
 */
#include "service/netlink_socket.h"

#include <libmnl/libmnl.h>

#include <cerrno>
#include <cstring>

namespace service::netlink {

namespace {

// Large enough for the kernel's biggest dump chunk (32 KiB), so a dump of 100,000 sockets takes
// a few thousand reads rather than tens of thousands.
constexpr size_t kReceiveBufferSize = 64 * 1024;

// errno is copied first because building the text may allocate and change it.
NetlinkError ErrnoError(const char* step) {
    const int code = errno;
    return NetlinkError(code, std::string(step) + ": " + std::strerror(code));
}

// The text of an error acknowledgement: the kernel's message when it sent one (the socket asks
// for acknowledgements without the request echoed, so the attributes follow the header).
std::string AcknowledgementText(const nlmsghdr& message, const nlmsgerr& error) {
    std::string text = std::strerror(-error.error);
    if (!(message.nlmsg_flags & NLM_F_ACK_TLVS)) return text;
    const auto* start = reinterpret_cast<const char*>(&error) + sizeof(nlmsgerr);
    const auto* end = reinterpret_cast<const char*>(&message) + message.nlmsg_len;
    for (auto* attribute = reinterpret_cast<const nlattr*>(start);
         mnl_attr_ok(attribute, static_cast<int>(end - reinterpret_cast<const char*>(attribute)));
         attribute = mnl_attr_next(attribute)) {
        // The result is the kernel's message with the number's text behind it in parentheses, such
        // as "... (Invalid argument)" for error -22.
        if (mnl_attr_get_type(attribute) == NLMSGERR_ATTR_MSG && mnl_attr_validate(attribute, MNL_TYPE_NUL_STRING) == 0)
            return std::string(mnl_attr_get_str(attribute)) + " (" + text + ")";
    }
    return text;
}

}  // namespace

NetlinkSocket::NetlinkSocket(int bus) : m_buffer(new char[kReceiveBufferSize]) {
    m_socket = mnl_socket_open2(bus, SOCK_CLOEXEC);
    if (!m_socket) throw ErrnoError("netlink socket");
    int on = 1;
    // Where the kernel does not know this option it sends no attributes, and AcknowledgementText
    // falls back on the error number's text.
    mnl_socket_setsockopt(m_socket, NETLINK_EXT_ACK, &on, sizeof on);
    mnl_socket_setsockopt(m_socket, NETLINK_CAP_ACK, &on, sizeof on);
    if (mnl_socket_bind(m_socket, 0, MNL_SOCKET_AUTOPID) < 0) {
        // The error is taken before closing, which may change errno. The close is needed here
        // because the destructor does not run when a constructor throws.
        const NetlinkError error = ErrnoError("netlink bind");
        mnl_socket_close(m_socket);
        throw error;
    }
    m_portId = mnl_socket_get_portid(m_socket);
}

std::unique_ptr<NetlinkSocket> NetlinkSocket::TryOpen(int bus) {
    try {
        return std::make_unique<NetlinkSocket>(bus);
    } catch (const NetlinkError&) {
        return nullptr;
    }
}

NetlinkSocket::~NetlinkSocket() { mnl_socket_close(m_socket); }

void NetlinkSocket::Send(nlmsghdr& request) {
    request.nlmsg_seq = ++m_sequence;
    request.nlmsg_pid = 0;
    if (mnl_socket_sendto(m_socket, &request, request.nlmsg_len) < 0) throw ErrnoError("netlink send");
}

void NetlinkSocket::Change(nlmsghdr& request) {
    request.nlmsg_flags |= NLM_F_REQUEST | NLM_F_ACK;
    Send(request);
    ReadAnswers([](const nlmsghdr&) {});
}

void NetlinkSocket::Dump(nlmsghdr& request, const MessageHandler& onMessage) {
    request.nlmsg_flags |= NLM_F_REQUEST | NLM_F_DUMP;
    Send(request);
    ReadAnswers(onMessage);
}

bool NetlinkSocket::TryDump(nlmsghdr& request, const MessageHandler& onMessage) {
    try {
        Dump(request, onMessage);
        return true;
    } catch (const NetlinkError&) {
        return false;
    }
}

void NetlinkSocket::ReadAnswers(const MessageHandler& onMessage) {
    for (;;) {
        const ssize_t received = mnl_socket_recvfrom(m_socket, m_buffer.get(), kReceiveBufferSize);
        if (received < 0) throw ErrnoError("netlink receive");
        int left = static_cast<int>(received);
        for (auto* message = reinterpret_cast<const nlmsghdr*>(m_buffer.get()); mnl_nlmsg_ok(message, left);
             message = mnl_nlmsg_next(message, &left)) {
            // Answers left over from an earlier request, for example after a handler threw halfway
            // through a dump, carry an older number and are skipped here.
            if (message->nlmsg_seq != m_sequence || message->nlmsg_pid != m_portId) continue;
            if (message->nlmsg_type == NLMSG_DONE) return;
            if (message->nlmsg_type == NLMSG_ERROR) {
                if (mnl_nlmsg_get_payload_len(message) < sizeof(nlmsgerr))
                    throw NetlinkError(EBADMSG, "netlink: short acknowledgement");
                const auto& error = *static_cast<const nlmsgerr*>(mnl_nlmsg_get_payload(message));
                // An error message with code 0 is the acknowledgement, which is how Change ends.
                // Refusals carry a negative errno, so -1 becomes code 1 (EPERM).
                if (error.error == 0) return;
                throw NetlinkError(-error.error, AcknowledgementText(*message, error));
            }
            // The message lies in m_buffer, which the next read overwrites, so a handler must copy
            // what it wants to keep.
            onMessage(*message);
        }
    }
}

}  // namespace service::netlink
