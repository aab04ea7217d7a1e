// Sockets for the endpoint and traffic tests: made from address texts, and a paced exchange of
// data that sends at a fixed rate while it takes whatever arrives.
#pragma once

#include <atomic>
#include <string>

namespace netpages_test {

// A bound socket (SOCK_STREAM or SOCK_DGRAM) on "192.0.2.1" or "::" and the port; listening
// when it is a stream socket and listen is set. -1 on failure.
int BoundSocket(int type, const std::string& address, int port, bool listen = false);
// A socket connected to the address and port, bound first to `from` and fromPort when from is
// not empty.
int ConnectedSocket(int type, const std::string& address, int port, const std::string& from = "", int fromPort = 0);

// The local port of a socket.
int LocalPort(int fd);

// Sends bytesPerSecond on the connected socket in 10 ms steps on a fixed schedule (datagrams of
// 1 KiB for UDP) and reads everything that comes, until stop is set. A rate of 0 only reads.
void PacedExchange(int fd, double bytesPerSecond, const std::atomic<bool>& stop);

}  // namespace netpages_test
