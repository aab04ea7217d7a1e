// A TCP connection and a UDP pair between the test namespace and a peer, each end sending at its
// own pace on a thread of its own, until the object goes.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "test_network.h"

namespace netpages_test {

struct Paces {
    // Bytes per second each side sends: what the far end sends is the near end's download.
    double tcpFromFar = 0;
    double tcpFromNear = 0;
    double udpFromFar = 0;
    double udpFromNear = 0;
};

class PacedTransfer {
public:
    // near: an address of the test namespace, far: one of the peer's on the same link.
    PacedTransfer(const PeerNamespace& peer, std::string near, std::string far, const Paces& paces);
    ~PacedTransfer();
    PacedTransfer(const PacedTransfer&) = delete;
    PacedTransfer& operator=(const PacedTransfer&) = delete;

    bool Ready() const { return m_tcp >= 0 && m_udp >= 0 && m_farUdp >= 0; }
    // Ends the sending; the sockets stay open.
    void StopPacing();
    // The near ends as the answers write them.
    std::string TcpLocal() const;
    std::string UdpLocal() const;

private:
    std::string m_near;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
    int m_tcp = -1;
    int m_udp = -1;
    int m_farTcp = -1;
    int m_farUdp = -1;
};

}  // namespace netpages_test
