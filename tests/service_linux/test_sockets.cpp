/*
 * Makes IPv4 and IPv6 sockets from address texts and runs a paced two-way exchange on a connected
 * one. Both makers turn the text into a socket address first, and a connected socket with a source
 * address starts as a bound one. The descriptor they return belongs to the caller; when a step
 * fails they close it themselves and return -1. The exchange keeps its pace by a schedule of due
 * times and leaves the descriptor open when it returns.
 */
#include "test_sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace netpages_test {

namespace {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
};

// A text that is neither IPv4 nor IPv6 leaves length 0, so it is the later bind or connect that
// fails.
SocketAddress AddressOf(const std::string& text, int port) {
    SocketAddress address;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
    if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        address.length = sizeof *v4;
    } else if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        address.length = sizeof *v6;
        address.family = AF_INET6;
    }
    return address;
}

int Fail(int fd) {
    close(fd);
    return -1;
}

}  // namespace

int BoundSocket(int type, const std::string& address, int port, bool listen) {
    const SocketAddress where = AddressOf(address, port);
    const int fd = socket(where.family, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&where.storage), where.length) != 0) return Fail(fd);
    if (listen && ::listen(fd, 16) != 0) return Fail(fd);
    return fd;
}

int ConnectedSocket(int type, const std::string& address, int port, const std::string& from, int fromPort) {
    const SocketAddress where = AddressOf(address, port);
    const int fd = from.empty() ? socket(where.family, type | SOCK_CLOEXEC, 0) : BoundSocket(type, from, fromPort);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&where.storage), where.length) != 0) return Fail(fd);
    return fd;
}

// Tells which port the kernel picked when a socket was bound to port 0 or connected without a
// bind; -1 on failure.
int LocalPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    return ntohs(address.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                              : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

void PacedExchange(int fd, double bytesPerSecond, const std::atomic<bool>& stop) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kStep = std::chrono::milliseconds(10);
    constexpr size_t kDatagram = 1024;
    int type = SOCK_STREAM;
    socklen_t length = sizeof type;
    getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length);
    // 300 KiB/s makes 307200 * 0.01 = 3072 bytes a step, or three datagrams. Below 100 bytes per
    // second the step rounds down to 0 and nothing is sent.
    const auto perStep = static_cast<size_t>(bytesPerSecond * std::chrono::duration<double>(kStep).count());
    std::vector<char> data(perStep > 0 ? perStep : 1, 'x');
    std::vector<char> sink(65536);
    auto next = Clock::now();
    while (!stop) {
        // Steps missed by a late wake-up are made up for: with next at 0 ms and now at 35 ms, four
        // steps go out and next becomes 40 ms.
        for (const auto now = Clock::now(); perStep > 0 && next <= now; next += kStep) {
            if (type == SOCK_DGRAM) {
                for (size_t sent = 0; sent < perStep; sent += kDatagram)
                    send(fd, data.data(), std::min(kDatagram, perStep - sent), 0);
            } else {
                for (size_t sent = 0; sent < perStep;) {
                    // Never blocked in send: a peer cut off by an address change takes nothing,
                    // and the stop must still be seen.
                    const ssize_t count = send(fd, data.data() + sent, perStep - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                    // The buffer is full: the rest of this step is dropped, and the schedule goes
                    // on.
                    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                    if (count <= 0) return;
                    sent += static_cast<size_t>(count);
                }
            }
        }
        // The loop above never moves next at rate 0, so without this poll would return at once and
        // the thread would spin.
        if (perStep == 0) next = Clock::now() + kStep;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(std::max<long>(0, wait.count()))) > 0)
            if (recv(fd, sink.data(), sink.size(), MSG_DONTWAIT) == 0) return;
    }
}

}  // namespace netpages_test
