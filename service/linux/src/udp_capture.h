// UDP byte counts per endpoint on one adapter, from a libpcap capture of the packet heads: UDP
// sockets have no byte counters of their own. Needs CAP_NET_RAW; without it no capture is made.
// A thread of its own drains the capture so that no packet is lost between two readings.
#pragma once

#include <pcap/pcap.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "ip_address.h"

namespace service::linux_system {

struct UdpEndpointKey {
    IpAddress address;
    uint16_t port = 0;
    friend bool operator==(const UdpEndpointKey&, const UdpEndpointKey&) = default;
};

struct UdpEndpointKeyHash {
    size_t operator()(const UdpEndpointKey& key) const { return IpAddressHash{}(key.address) * 31 + key.port; }
};

struct UdpByteCount {
    uint64_t sent = 0;      // UDP payload bytes with this endpoint as source
    uint64_t received = 0;  // ... as destination
};

using UdpByteCounts = std::unordered_map<UdpEndpointKey, UdpByteCount, UdpEndpointKeyHash>;

class UdpCapture {
public:
    // A running capture on the adapter; null when it cannot be opened (no right to capture, an
    // adapter that is gone, a link type without IP headers we can read).
    static std::unique_ptr<UdpCapture> Start(const std::string& adapterName);
    ~UdpCapture();
    UdpCapture(const UdpCapture&) = delete;
    UdpCapture& operator=(const UdpCapture&) = delete;

    // The counts since the last call (or the start), both ends of every datagram seen.
    UdpByteCounts Take();

    // Counts one captured frame; public for the tests of the header parsing.
    static void CountFrame(int linkType, const uint8_t* frame, size_t length, UdpByteCounts& counts);

private:
    UdpCapture(pcap_t* capture, int wakeFd);
    void Run();
    static void OnPacket(u_char* self, const pcap_pkthdr* header, const u_char* bytes);

    pcap_t* m_capture;
    int m_linkType;
    int m_wakeFd;  // eventfd that ends the thread
    std::mutex m_mutex;
    UdpByteCounts m_counts;
    std::thread m_thread;
};

}  // namespace service::linux_system
