// The simulated machine's state: adapters with their addressing, the resolver, processes and
// endpoints, the firewall, the traffic monitor and the faults to inject. Times are milliseconds of
// the sim clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "firewall.h"
#include "process_table.h"
#include "service/command_table.h"

namespace service::sim {

using Millis = std::chrono::milliseconds;

// The DHCP server on an adapter's link: what a lease hands out.
struct DhcpServer {
    uint32_t address = 0;
    uint32_t poolFirst = 0;
    uint32_t poolLast = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;  // 0: none
    int64_t leaseSeconds = 86400;
    Millis offerDelay{3000};  // from switching to DHCP until the lease arrives
};

struct FixedAddress {
    uint32_t ip = 0;
    uint32_t mask = 0;
    uint32_t gateway = 0;  // 0: none
};

// A further fixed address of an adapter, behind the first one (which the pages show).
struct OtherAddress {
    uint32_t ip = 0;
    uint32_t mask = 0;
};

// A fixed configuration written by REGSETIP, waiting for SETNETWORKPARM to apply it.
struct StoredConfig {
    FixedAddress address;
    std::vector<uint32_t> dns;
};

struct Lease {
    uint32_t ip = 0;
    Millis obtained{0};
};

struct Adapter {
    int index = 0;
    std::string name;
    std::string desc;
    std::string mac;
    std::string status = "Connected";
    uint32_t speed = 0;  // bits per second
    bool firewalled = true;
    Millis connectedSince{0};

    std::optional<DhcpServer> dhcpServer;
    std::optional<FixedAddress> fixed;  // set: fixed addressing; unset: DHCP
    std::vector<OtherAddress> others;   // with fixed addressing: further fixed addresses, in order
    std::optional<Lease> lease;         // on DHCP, once a lease is held
    Millis acquiringSince{0};           // on DHCP without a lease
    std::vector<uint32_t> dns;          // fixed DNS servers; empty: obtained automatically
    std::optional<StoredConfig> stored;

    bool OnDhcp() const { return !fixed; }
    uint32_t Ip() const { return fixed ? fixed->ip : lease ? lease->ip : 0; }
    uint32_t Mask() const { return fixed ? fixed->mask : lease && dhcpServer ? dhcpServer->mask : 0; }
    bool Holds(uint32_t ip) const {
        return Ip() == ip || std::ranges::any_of(others, [ip](const OtherAddress& other) { return other.ip == ip; });
    }
    uint32_t Gateway() const { return fixed ? fixed->gateway : lease && dhcpServer ? dhcpServer->gateway : 0; }
};

enum class Protocol { Tcp, Udp };

struct Endpoint {
    Protocol protocol = Protocol::Tcp;
    std::string local;    // "host:port", or "" when bound to an adapter's address
    std::string adapter;  // the adapter whose address the endpoint is bound to
    int port = 0;         // with adapter: the first port; each new connection of a cycle takes the next
    std::string remote;
    std::string state;    // TCP only
    std::string process;
    size_t owner = 0;  // the process's position in the machine's process table
    double downloadKBps = 0;  // mean rates
    double uploadKBps = 0;
    int64_t cycleSeconds = 0;  // 0: always open; else open lifetime seconds out of every cycle
    int64_t lifetimeSeconds = 0;
    int64_t offsetSeconds = 0;
};

struct Fault {
    enum class Kind { Empty, NotXml, Error, Delay };
    Command command = Command::GetAdapterConfigInfo;
    Kind kind = Kind::Empty;
    std::string text;
    Millis delay{0};
    int remaining = -1;  // -1: every time
};

struct Monitor {
    bool open = false;
    size_t adapter = 0;    // position in the adapter list
    Millis windowStart{0}; // rates are measured from here to the query
};

// What an armed rollback (ARMROLLBACK) gives back: the part of the machine the change makes, as it
// was, until the deadline.
struct HeldState {
    Millis due{0};                  // wall clock (Unix time): every process on a state file shares it
    std::optional<Adapter> adapter;  // an addressing change: the adapter as it was
    std::optional<Firewall> firewall;
};

struct Machine {
    uint64_t seed = 1;
    int64_t calendarStart = 0;  // Unix seconds at clock value loadedAt
    Millis loadedAt{0};
    std::vector<Adapter> adapters;
    std::vector<uint32_t> resolver;  // the system's DNS servers
    ProcessTable processes;
    std::vector<Endpoint> endpoints;
    Firewall firewall;
    std::vector<Fault> faults;
    Monitor monitor;
    std::optional<HeldState> held;

    Adapter* FindAdapter(const std::string& name);
    // Seconds since the machine was loaded, for endpoint cycles.
    int64_t ElapsedSeconds(Millis now) const;
    // "2026-03-02 08:00:00" (UTC) for a sim time.
    std::string CalendarText(Millis time) const;
};

// Lets time act on the machine: a pending DHCP offer becomes a lease, a lease renews at half its
// time. Called before every command.
void AdvanceTime(Machine& machine, Millis now);

}  // namespace service::sim
