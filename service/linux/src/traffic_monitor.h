// Per-endpoint traffic rates on one watched adapter. TCP rates come from the kernel's per-socket
// byte counters (exact, no capture, no privilege); UDP rates from a capture of datagram heads,
// where the process may capture. A reading gives the rates since the previous reading.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "adapter_table.h"
#include "socket_table.h"
#include "udp_capture.h"

namespace service::linux_system {

struct EndpointRate {
    Transport transport = Transport::Tcp;
    std::string local;
    std::string remote;               // TCP only
    double downloadBytesPerSecond = 0;
    double uploadBytesPerSecond = 0;
};

// KiB per second with two decimals: "12.50", "0.00".
std::string RateText(double bytesPerSecond);

class TrafficMonitor {
public:
    using Clock = std::chrono::steady_clock;

    // Starts watching this adapter; the measurement starts now.
    void Watch(const Adapter& adapter);
    void Stop();
    bool IsWatching() const { return !m_adapterName.empty(); }
    const std::string& AdapterName() const { return m_adapterName; }

    // Starts the measurement again from now.
    void Restart();

    // The rates since the previous reading of the endpoints on the adapter that moved data in
    // this interval or in the previous one, so that a rate that fell to zero is reported once.
    // Readings closer together than a second repeat the previous one: rates over a few
    // milliseconds say nothing.
    std::vector<EndpointRate> Read();

private:
    void TakeBaseline(const std::vector<SocketEntry>& sockets, Clock::time_point when);
    std::vector<EndpointRate> TcpRates(const Adapter& adapter, const std::vector<SocketEntry>& sockets,
                                       double seconds) const;
    std::vector<EndpointRate> UdpRates(const Adapter& adapter, const std::vector<SocketEntry>& sockets,
                                       const UdpByteCounts& counts, double seconds) const;
    std::vector<EndpointRate> KeepReportable(std::vector<EndpointRate> rates);

    std::string m_adapterName;
    std::unique_ptr<UdpCapture> m_capture;  // null where the process may not capture
    Clock::time_point m_baselineTime;
    // Socket cookie -> counters at the start of the interval; none until a dump succeeded.
    std::optional<std::unordered_map<uint64_t, TcpByteCounters>> m_baseline;
    std::unordered_set<std::string> m_moving;                  // endpoints with a rate in the last reading
    std::vector<EndpointRate> m_lastReading;
};

}  // namespace service::linux_system
