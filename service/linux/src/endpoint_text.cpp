#include "endpoint_text.h"

#include <netinet/tcp.h>

namespace service::linux_system {

std::string EndpointText(const IpAddress& address, uint16_t port) {
    const std::string host = address.ToText();
    return (address.IsV4() ? host : "[" + host + "]") + ":" + std::to_string(port);
}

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
