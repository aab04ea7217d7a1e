/*
 * Runs paced TCP and UDP traffic between the caller's network namespace and a peer's, with a pace
 * of its own for each direction. A thread that enters the peer's namespace opens the far sockets
 * and the constructor opens the near ones. The exchanges run on threads that share m_stop, which
 * StopPacing sets before joining them.
 */
#include "paced_transfer.h"

#include <sys/socket.h>
#include <unistd.h>

#include "test_sockets.h"

namespace netpages_test {

namespace {
constexpr int kTcpPort = 7400;
constexpr int kFarUdpPort = 7500;
constexpr int kNearUdpPort = 7501;
}  // namespace

PacedTransfer::PacedTransfer(const PeerNamespace& peer, std::string near, std::string far, const Paces& paces)
    : m_near(std::move(near)) {
    std::atomic<bool> listening{false};
    m_threads.emplace_back([this, &peer, &listening, far, paces] {
        if (!peer.EnterOnThisThread()) return;
        const int listener = BoundSocket(SOCK_STREAM, far, kTcpPort, true);
        m_farUdp = ConnectedSocket(SOCK_DGRAM, m_near, kNearUdpPort, far, kFarUdpPort);
        // Set only once the listener and the far UDP socket have been opened, since the near side
        // waits for it before connecting.
        listening = true;
        m_farTcp = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        close(listener);
        std::thread udp([this, paces] { PacedExchange(m_farUdp, paces.udpFromFar, m_stop); });
        PacedExchange(m_farTcp, paces.tcpFromFar, m_stop);
        udp.join();
    });
    WaitFor([&] { return listening.load(); }, std::chrono::seconds(5));
    m_tcp = ConnectedSocket(SOCK_STREAM, far, kTcpPort);
    m_udp = ConnectedSocket(SOCK_DGRAM, far, kFarUdpPort, m_near, kNearUdpPort);
    m_threads.emplace_back([this, paces] { PacedExchange(m_tcp, paces.tcpFromNear, m_stop); });
    m_threads.emplace_back([this, paces] { PacedExchange(m_udp, paces.udpFromNear, m_stop); });
}

PacedTransfer::~PacedTransfer() {
    // The threads must have ended before the descriptors they use are closed.
    StopPacing();
    for (int fd : {m_tcp, m_udp, m_farTcp, m_farUdp})
        if (fd >= 0) close(fd);
}

void PacedTransfer::StopPacing() {
    m_stop = true;
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
}

// The TCP port is asked of the socket because the connect named no local one.
std::string PacedTransfer::TcpLocal() const { return m_near + ":" + std::to_string(LocalPort(m_tcp)); }
std::string PacedTransfer::UdpLocal() const { return m_near + ":" + std::to_string(kNearUdpPort); }

}  // namespace netpages_test
