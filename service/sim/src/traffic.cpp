/*
 * Derives from the machine's age and seed which endpoints are open and how much they carry,
 * keeping nothing between calls. OpenEndpoints turns the elapsed second into a connection number
 * and a local address for each endpoint; the other functions work on the entries it returns. Those
 * entries point into machine.endpoints, so they must not outlive that list or a change to it.
 */
#include "traffic.h"

#include <algorithm>

#include "service/ipv4.h"

namespace service::sim {
namespace {

// Ports a cycling endpoint walks through, one per new connection.
constexpr int64_t kPortsPerCycle = 100;
// Rates look back at most this far, however long ago the last measurement was.
constexpr int64_t kLongestWindowSeconds = 120;

// The connection open at second s of the machine's life, or -1 when the endpoint is closed then.
int64_t InstanceAt(const Endpoint& endpoint, int64_t second) {
    // A cycle of 0 means one lasting connection. Otherwise, with offset 5, cycle 30 and lifetime
    // 10, second 37 is 32 after the offset, 2 into its cycle, and gives connection 1; second 50 is
    // 15 into it and gives -1.
    if (endpoint.cycleSeconds == 0) return 0;
    const int64_t sinceOffset = second - endpoint.offsetSeconds;
    if (sinceOffset < 0 || sinceOffset % endpoint.cycleSeconds >= endpoint.lifetimeSeconds) return -1;
    return sinceOffset / endpoint.cycleSeconds;
}

uint64_t Mix(uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// A factor from 0 to 2 (mean 1) for one endpoint, second and direction.
double Burst(uint64_t seed, size_t number, int64_t second, uint64_t direction) {
    // The direction goes into the top bit, away from the bits a realistic second uses, so download
    // and upload get different hashes.
    const uint64_t hash = Mix(Mix(Mix(seed) ^ number) ^ static_cast<uint64_t>(second) ^ (direction << 63));
    // Keeps the top 53 bits, which a double holds exactly, so the factor stays below 2.
    return 2.0 * static_cast<double>(hash >> 11) / static_cast<double>(1ULL << 53);
}

uint32_t LocalHost(const OpenEndpoint& open) {
    // Cuts at the last colon. A host that does not parse counts as 0, the same as 0.0.0.0.
    return ParseIpv4(open.local.substr(0, open.local.rfind(':'))).value_or(0);
}

}  // namespace

std::vector<OpenEndpoint> OpenEndpoints(const Machine& machine, Millis now) {
    const int64_t second = machine.ElapsedSeconds(now);
    std::vector<OpenEndpoint> open;
    for (size_t number = 0; number < machine.endpoints.size(); ++number) {
        const Endpoint& endpoint = machine.endpoints[number];
        const int64_t instance = InstanceAt(endpoint, second);
        if (instance < 0) continue;
        std::string local = endpoint.local;
        if (!endpoint.adapter.empty()) {
            const auto adapter = std::ranges::find(machine.adapters, endpoint.adapter, &Adapter::name);
            if (adapter == machine.adapters.end() || adapter->Ip() == 0) continue;
            // The port moves with the connection and wraps: base 5000 and connection 103 give
            // 5003.
            local = FormatIpv4(adapter->Ip()) + ":" + std::to_string(endpoint.port + instance % kPortsPerCycle);
        }
        open.push_back({&endpoint, number, instance, std::move(local)});
    }
    return open;
}

bool IsLoopback(const OpenEndpoint& open) { return LocalHost(open) >> 24 == 127; }

bool MeasuredOn(const OpenEndpoint& open, const Adapter& adapter) {
    const Endpoint& endpoint = *open.endpoint;
    if (endpoint.protocol == Protocol::Tcp && endpoint.state == "LISTEN") return false;
    if (!endpoint.adapter.empty()) return endpoint.adapter == adapter.name;
    const uint32_t host = LocalHost(open);
    // An unbound UDP endpoint counts on whichever adapter is asked about. The host != 0 test keeps
    // an unbound TCP endpoint from matching an adapter without an address, whose Ip() is also 0.
    return (host == 0 && endpoint.protocol == Protocol::Udp) || (host != 0 && host == adapter.Ip());
}

Rates MeasureRates(const Machine& machine, const OpenEndpoint& open, Millis from, Millis to) {
    const int64_t last = machine.ElapsedSeconds(to);
    // With last at 300, a from of 100 becomes 180 and a from of 300 becomes 299, so the division
    // below has at least one second.
    const int64_t first = std::clamp(machine.ElapsedSeconds(from), last - kLongestWindowSeconds, last - 1);
    double download = 0, upload = 0;
    for (int64_t second = first; second < last; ++second) {
        // Seconds outside this connection add nothing but still count in the divisor: open for 5
        // of 10 seconds, it shows about half its rate.
        if (InstanceAt(*open.endpoint, second) != open.instance) continue;
        download += open.endpoint->downloadKBps * Burst(machine.seed, open.number, second, 0);
        upload += open.endpoint->uploadKBps * Burst(machine.seed, open.number, second, 1);
    }
    const double seconds = static_cast<double>(last - first);
    return {download / seconds, upload / seconds};
}

}  // namespace service::sim
