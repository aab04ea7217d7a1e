// The texts of an endpoint listing: "192.0.2.1:80", "[2001:db8::1]:443" and the TCP state words.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ip_address.h"

namespace service::linux_system {

// "[", the longest IPv6 text with room for inet_ntop's terminating NUL, "]:65535"
constexpr size_t kEndpointTextSize = 1 + INET6_ADDRSTRLEN + 7;

// The address as the kernel holds it and the port; an unconnected socket's peer is "0.0.0.0:0" or "[::]:0".
std::string EndpointText(const IpAddress& address, uint16_t port);
// The same into a buffer, without allocating (the listing writes hundreds of thousands); the length.
size_t WriteEndpointText(const IpAddress& address, uint16_t port, char (&text)[kEndpointTextSize]);

// "ESTABLISHED", "LISTENING", "TIME_WAIT", ... for the kernel's TCP_* state.
const char* TcpStateWord(int state);

}  // namespace service::linux_system
