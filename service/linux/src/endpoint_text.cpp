/*
 * Turns addresses, ports and TCP states into the listing's texts. WriteEndpointText does the
 * formatting in a caller's fixed buffer, and EndpointText wraps it for callers that want a string.
 */
#include "endpoint_text.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>

#include <charconv>
#include <cstring>

namespace service::linux_system {

namespace {

// inet_ntop's dotted form, without its formatted printing.
char* WriteIpv4(const uint8_t* bytes, char* at, char* end) {
    for (int i = 0; i < 4; ++i) {
        if (i > 0) *at++ = '.';
        at = std::to_chars(at, end, bytes[i]).ptr;
    }
    return at;
}

}  // namespace

std::string EndpointText(const IpAddress& address, uint16_t port) {
    char text[kEndpointTextSize];
    return std::string(text, WriteEndpointText(address, port, text));
}

// The result has no terminating NUL after the port, so callers must use the returned length.
size_t WriteEndpointText(const IpAddress& address, uint16_t port, char (&text)[kEndpointTextSize]) {
    char* const end = text + kEndpointTextSize;
    char* at = text;
    if (address.IsV4()) {
        at = WriteIpv4(address.bytes.data(), at, end);
    } else {
        *at++ = '[';
        // With "[" written, INET6_ADDRSTRLEN + 7 bytes remain; holding back 7 leaves inet_ntop its
        // full size and keeps room for "]:65535". The bracket that follows overwrites the NUL.
        if (inet_ntop(AF_INET6, address.bytes.data(), at, static_cast<socklen_t>(end - at - 7))) at += std::strlen(at);
        *at++ = ']';
    }
    *at++ = ':';
    at = std::to_chars(at, end, port).ptr;
    return static_cast<size_t>(at - text);
}

// Returns string literals, so the result needs no freeing and stays valid.
const char* TcpStateWord(int state) {
    switch (state) {
        case TCP_ESTABLISHED: return "ESTABLISHED";
        case TCP_SYN_SENT: return "SYN_SENT";
        case TCP_SYN_RECV: return "SYN_RECEIVED";
        case TCP_FIN_WAIT1: return "FIN_WAIT_1";
        case TCP_FIN_WAIT2: return "FIN_WAIT_2";
        case TCP_TIME_WAIT: return "TIME_WAIT";
        case TCP_CLOSE: return "CLOSED";
        case TCP_CLOSE_WAIT: return "CLOSE_WAIT";
        case TCP_LAST_ACK: return "LAST_ACK";
        case TCP_LISTEN: return "LISTENING";
        case TCP_CLOSING: return "CLOSING";
        case 12: return "SYN_RECEIVED";  // TCP_NEW_SYN_RECV: a connection request not yet accepted
        default: return "UNKNOWN";
    }
}

}  // namespace service::linux_system
