/*
 * Turns successive socket dumps and the capture's datagram counts into byte rates for the
 * endpoints of one adapter. Watch picks the adapter, starts the capture and takes a baseline; a
 * Read that measures compares a fresh dump with that baseline, divides by the time between them
 * and makes the fresh dump the next baseline. TCP growth is looked up by socket cookie, while UDP
 * counts are shared out among sockets by address and port. The monitor's own state has no lock, so
 * calls on one monitor must not overlap.
 */
#include "traffic_monitor.h"

#include <netinet/tcp.h>

#include <cstdio>

#include "endpoint_text.h"

namespace service::linux_system {

namespace {

// Read repeats its last answer while the baseline is younger than this, which also keeps the
// seconds the rates are divided by at one or more.
constexpr auto kShortestInterval = std::chrono::seconds(1);

std::optional<std::vector<SocketEntry>> ReadCountedSockets() {
    return ReadSockets({.tcp = true, .udp = true, .tcpCounters = true});
}

// The counters are unsigned, so a value below its start would wrap to a huge rate; 100 after 150
// gives 0 instead.
uint64_t Growth(uint64_t now, uint64_t before) { return now > before ? now - before : 0; }

const Adapter* FindAdapter(const std::vector<Adapter>& adapters, const std::string& name) {
    for (const Adapter& adapter : adapters)
        if (adapter.name == name) return &adapter;
    return nullptr;
}

std::string ReportKey(const EndpointRate& rate) {
    return (rate.transport == Transport::Tcp ? "T " : "U ") + rate.local + " " + rate.remote;
}

}  // namespace

// 12800 bytes a second give 12800 / 1024 = "12.50"; 5 bytes a second round to "0.00", which
// KeepReportable takes as idle.
std::string RateText(double bytesPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", bytesPerSecond / 1024.0);
    return text;
}

void TrafficMonitor::Watch(const Adapter& adapter) {
    m_adapterName = adapter.name;
    m_capture = UdpCapture::Start(adapter.name);
    // Keeps endpoints of the former adapter from getting a closing zero here; Restart leaves this
    // set alone.
    m_moving.clear();
    Restart();
}

void TrafficMonitor::Stop() {
    m_adapterName.clear();
    m_capture.reset();
    m_baseline.reset();
    m_moving.clear();
    m_lastReading.clear();
}

// If the dump fails there is no baseline, and the next successful dump in Read only sets one,
// without rates. Emptying the capture drops the datagrams from before the new start.
void TrafficMonitor::Restart() {
    m_baseline.reset();
    if (const auto sockets = ReadCountedSockets()) TakeBaseline(*sockets, Clock::now());
    if (m_capture) m_capture->Take();
    m_lastReading.clear();
}

std::vector<EndpointRate> TrafficMonitor::Read() {
    const auto now = Clock::now();
    if (!IsWatching() || (m_baseline && now - m_baselineTime < kShortestInterval)) return m_lastReading;
    const auto sockets = ReadCountedSockets();
    if (!sockets) return {};  // the baseline stays; the next reading spans the longer interval
    // Taken only once the dump has succeeded: after a failed one the counts stay in the capture
    // and cover the same longer interval as the TCP baseline.
    const UdpByteCounts counts = m_capture ? m_capture->Take() : UdpByteCounts{};
    const std::vector<Adapter> adapters = ReadAdapters();
    const Adapter* adapter = FindAdapter(adapters, m_adapterName);
    // Without a baseline every connection would look new and count all it ever moved.
    const bool measurable = adapter && m_baseline;
    std::vector<EndpointRate> rates;
    if (measurable) {
        const double seconds = std::chrono::duration<double>(now - m_baselineTime).count();
        rates = TcpRates(*adapter, *sockets, seconds);
        std::vector<EndpointRate> udp = UdpRates(*adapter, *sockets, counts, seconds);
        rates.insert(rates.end(), std::make_move_iterator(udp.begin()), std::make_move_iterator(udp.end()));
    }
    // Comes after the rates, which still need the old baseline, and runs even when nothing could
    // be measured, so that the next reading has a start.
    TakeBaseline(*sockets, now);
    m_lastReading = KeepReportable(std::move(rates));
    return m_lastReading;
}

void TrafficMonitor::TakeBaseline(const std::vector<SocketEntry>& sockets, Clock::time_point when) {
    m_baseline.emplace();
    for (const SocketEntry& socket : sockets)
        if (socket.counters) m_baseline->emplace(socket.cookie, *socket.counters);
    m_baselineTime = when;
}

std::vector<EndpointRate> TrafficMonitor::TcpRates(const Adapter& adapter, const std::vector<SocketEntry>& sockets,
                                                   double seconds) const {
    std::vector<EndpointRate> rates;
    for (const SocketEntry& socket : sockets) {
        if (socket.transport != Transport::Tcp || !socket.counters || socket.state == TCP_LISTEN ||
            !adapter.HasAddress(socket.localAddress))
            continue;
        // Every socket of the previous dump is in the baseline, so one missing from it was
        // opened since then and everything it moved falls into this interval.
        const auto before = m_baseline->find(socket.cookie);
        // With 5000 bytes received in the baseline, 15240 now and 2 seconds between, the download
        // is 10240 / 2 = 5120 bytes a second.
        const TcpByteCounters start = before == m_baseline->end() ? TcpByteCounters{} : before->second;
        rates.push_back({Transport::Tcp, EndpointText(socket.localAddress, socket.localPort),
                         EndpointText(socket.remoteAddress, socket.remotePort),
                         static_cast<double>(Growth(socket.counters->received, start.received)) / seconds,
                         static_cast<double>(Growth(socket.counters->acked, start.acked)) / seconds});
    }
    return rates;
}

std::vector<EndpointRate> TrafficMonitor::UdpRates(const Adapter& adapter, const std::vector<SocketEntry>& sockets,
                                                   const UdpByteCounts& counts, double seconds) const {
    // A datagram belongs to the socket bound to its address and port, else to the wildcard socket
    // of the port (an IPv6 one takes IPv4 datagrams only where no IPv4 socket has the port).
    std::unordered_set<UdpEndpointKey, UdpEndpointKeyHash> boundToAddress;
    std::unordered_set<uint16_t> ipv4Ports;
    // A whole pass first, because who gets a datagram can depend on a socket further down the
    // list.
    for (const SocketEntry& socket : sockets) {
        if (socket.transport != Transport::Udp) continue;
        if (socket.localAddress.IsV4()) ipv4Ports.insert(socket.localPort);
        if (!socket.localAddress.IsUnspecified())
            boundToAddress.insert({socket.localAddress.Unmapped(), socket.localPort});
    }
    // Keys whose counts are already given away: when two sockets share address and port, the first
    // in the list gets the bytes and they are not counted twice.
    std::unordered_set<UdpEndpointKey, UdpEndpointKeyHash> taken;
    std::vector<EndpointRate> rates;
    for (const SocketEntry& socket : sockets) {
        if (socket.transport != Transport::Udp) continue;
        std::vector<UdpEndpointKey> keys;
        if (!socket.localAddress.IsUnspecified()) {
            if (adapter.HasAddress(socket.localAddress))
                keys.push_back({socket.localAddress.Unmapped(), socket.localPort});
        } else {
            const bool takesIpv4 = socket.localAddress.IsV4() || !ipv4Ports.count(socket.localPort);
            if (takesIpv4)
                for (const AdapterAddress& a : adapter.ipv4) keys.push_back({a.address, socket.localPort});
            if (!socket.localAddress.IsV4())
                for (const AdapterAddress& a : adapter.ipv6) keys.push_back({a.address, socket.localPort});
            // If one socket has port 53 on all addresses and another has it on one of them, that
            // address is left to the second.
            std::erase_if(keys, [&](const UdpEndpointKey& key) { return boundToAddress.count(key) != 0; });
        }
        UdpByteCount total;
        for (const UdpEndpointKey& key : keys) {
            const auto count = counts.find(key);
            if (count == counts.end() || !taken.insert(key).second) continue;
            total.received += count->second.received;
            total.sent += count->second.sent;
        }
        if (keys.empty()) continue;
        rates.push_back({Transport::Udp, EndpointText(socket.localAddress, socket.localPort), {},
                         static_cast<double>(total.received) / seconds, static_cast<double>(total.sent) / seconds});
    }
    return rates;
}

// An endpoint at 12.50 and then twice at 0.00 is reported in the first two readings and dropped in
// the third, since m_moving holds the endpoints that moved in the reading before. It is replaced
// only after the filter has run, because the filter reads the old set.
std::vector<EndpointRate> TrafficMonitor::KeepReportable(std::vector<EndpointRate> rates) {
    static const std::string kIdle = RateText(0);
    std::unordered_set<std::string> moving;
    std::erase_if(rates, [&](const EndpointRate& rate) {
        const std::string key = ReportKey(rate);
        const bool moves =
            RateText(rate.downloadBytesPerSecond) != kIdle || RateText(rate.uploadBytesPerSecond) != kIdle;
        if (moves) moving.insert(key);
        return !moves && !m_moving.count(key);
    });
    m_moving = std::move(moving);
    return rates;
}

}  // namespace service::linux_system
