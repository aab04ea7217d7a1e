/*
 * Lets the clock act on the machine's adapters and converts clock values to elapsed seconds and
 * calendar text. AdvanceTime takes the adapters on DHCP one after another, so an address leased to
 * one is already taken when the next one looks for its own.
 */
#include "machine.h"

#include <algorithm>
#include <ctime>

namespace service::sim {
namespace {

// Gives the lowest pool address no other adapter holds, or nothing when the pool is used up. The
// adapter must have a DHCP server.
std::optional<uint32_t> FreePoolAddress(const Machine& machine, const Adapter& adapter) {
    const DhcpServer& server = *adapter.dhcpServer;
    for (uint64_t ip = server.poolFirst; ip <= server.poolLast; ++ip) {
        const bool taken = std::ranges::any_of(machine.adapters, [&](const Adapter& other) {
            return &other != &adapter && other.Holds(static_cast<uint32_t>(ip));
        });
        if (!taken) return static_cast<uint32_t>(ip);
    }
    return std::nullopt;
}

void AdvanceDhcp(Machine& machine, Adapter& adapter, Millis now) {
    if (!adapter.lease && adapter.dhcpServer && now >= adapter.acquiringSince + adapter.dhcpServer->offerDelay) {
        if (const auto ip = FreePoolAddress(machine, adapter)) {
            // The lease is dated to when the offer was due, not to this call, so a late call gives
            // the same times as a prompt one.
            const Millis offered = adapter.acquiringSince + adapter.dhcpServer->offerDelay;
            adapter.lease = Lease{*ip, offered};
            adapter.connectedSince = offered;
        }
    }
    if (adapter.lease && adapter.dhcpServer) {
        // At least one second, as the next step divides by it.
        const Millis renewal = std::chrono::seconds(std::max<int64_t>(1, adapter.dhcpServer->leaseSeconds / 2));
        // Makes up all missed renewals at once: with 86400 leased seconds and 100000 gone by, two
        // renewals of 43200 move the time on by 86400.
        if (now >= adapter.lease->obtained + renewal)
            adapter.lease->obtained += renewal * ((now - adapter.lease->obtained) / renewal);
    }
}

}  // namespace

Adapter* Machine::FindAdapter(const std::string& name) {
    const auto found = std::ranges::find(adapters, name, &Adapter::name);
    return found == adapters.end() ? nullptr : &*found;
}

int64_t Machine::ElapsedSeconds(Millis now) const {
    return std::chrono::floor<std::chrono::seconds>(now - loadedAt).count();
}

std::string Machine::CalendarText(Millis time) const {
    // Rounds down, also for times before loading: 1.5 seconds earlier counts as -2.
    const std::time_t seconds = calendarStart + std::chrono::floor<std::chrono::seconds>(time - loadedAt).count();
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

void AdvanceTime(Machine& machine, Millis now) {
    for (Adapter& adapter : machine.adapters) {
        if (adapter.OnDhcp()) AdvanceDhcp(machine, adapter, now);
    }
}

}  // namespace service::sim
