// Answers of the network configuration queries, read from the running system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adapter_table.h"
#include "service/addressing_params.h"
#include "service/system_roots.h"

namespace service::linux_system {

// What the backend's addressing knows of an adapter beyond what the kernel holds.
struct AddressingFacts {
    // The adapter's own name servers by the name the pages see ("" when it has none).
    std::function<std::string(const std::string& adapter)> dnsServersOf;
    // Whether a DHCP client serves the adapter (kernel name, index); asked only of an adapter
    // without a lease and without an IPv4 address.
    std::function<bool(const std::string& adapter, int index)> dhcpClientServes;
};

// The system's files (sysfs, leases, the resolver's) are read under roots.
// GETADAPTERCONFIGINFO: one group of elements per adapter; empty when there is none.
std::string AdapterConfigAnswer(const std::vector<Adapter>& adapters, const AddressingFacts& facts,
                                const SystemRoots& roots);
// GETDNSINFO: the first two IPv4 name servers of the resolver (the pages' fields hold IPv4 only).
std::string DnsAnswer(const SystemRoots& roots);
// GETDHCPINFO for one adapter; throws CommandError for an unknown one.
std::string DhcpAnswer(const std::vector<Adapter>& adapters, const std::string& name, const SystemRoots& roots);
// GETCONNINFO for one adapter; throws CommandError for an unknown one or an index not its own.
std::string ConnectionAnswer(const std::vector<Adapter>& adapters, const ConnectionQuery& query, bool firewallOn,
                             const SystemRoots& roots);

// The adapter whose name reads as this text (names are compared as the pages see them, after the
// UTF-16 round trip); throws CommandError when there is none.
const Adapter& AdapterNamed(const std::vector<Adapter>& adapters, const std::string& name);
// Seconds since the adapter's connection came up, as near as the kernel tells; 0 while it is down.
uint32_t ConnectionSeconds(const Adapter& adapter);
// A name as the pages see it: valid UTF-8, invalid bytes replaced.
std::string PageText(const std::string& kernelText);

// The answer documents, whoever knows what goes into them (the kernel or NetworkManager).
// DNSInfo: the first two distinct IPv4 servers; a root without children when there is none.
std::string DnsInfoText(const std::vector<std::string>& servers);
std::string DhcpInfoText(const std::string& server, const std::string& obtained, const std::string& expires);
std::string ConnInfoText(uint32_t seconds, uint64_t bitsPerSecond, bool firewallOn);

}  // namespace service::linux_system
