/*
 * Answers the addressing and DNS queries by asking NetworkManager or systemd-resolved over the bus
 * and handing the result to text builders. This layer keeps no copy between calls: the adapter
 * list and the connection details take a new snapshot of the kernel's adapters whenever they are
 * asked for. Looking up one adapter's servers turns a CommandError into an empty text, while the
 * other queries let it out to the caller.
 */
#include "manager_owners.h"

#include <net/if.h>

#include <map>
#include <memory>

#include "../adapter_answers.h"
#include "../adapter_sysfs.h"
#include "../adapter_table.h"
#include "network_manager_answers.h"
#include "service/command_error.h"

namespace service::linux_system::managers {

namespace {

// IPv4 servers only: the pages' fields hold IPv4.
std::string Joined(const std::vector<std::string>& servers) {
    std::string text;
    for (const std::string& server : servers)
        if (server.find(':') == std::string::npos) text += (text.empty() ? "" : " ") + server;
    return text;
}

// What the kernel knows of NetworkManager's devices: descriptions and connection times.
KernelDetails KernelDetailsNow(const SystemRoots& roots) {
    // The three lambdas share this map, so it outlives the function for as long as one of them
    // exists, and the adapters are read once for a whole list instead of once per device.
    auto adapters = std::make_shared<std::map<int, Adapter>>();
    for (Adapter& adapter : ReadAdapters()) (*adapters)[adapter.index] = std::move(adapter);
    KernelDetails details;
    details.description = [adapters, sys = roots.sys](const NmDevice& device) {
        const auto found = adapters->find(device.index);
        // The device may be missing from the snapshot, for example when it appeared after the
        // snapshot was taken; its interface name then serves as the description.
        return found == adapters->end() ? device.name : PageText(AdapterDescription(found->second, sys));
    };
    details.connectionSeconds = [adapters](const NmDevice& device) -> uint32_t {
        const auto found = adapters->find(device.index);
        return found == adapters->end() ? 0 : ConnectionSeconds(found->second);
    };
    details.firstIpv4 = [adapters](const NmDevice& device) -> std::pair<std::string, int> {
        const auto found = adapters->find(device.index);
        // The empty pair tells NmAdapterConfigAnswer to use NetworkManager's own address and
        // prefix.
        if (found == adapters->end() || found->second.ipv4.empty()) return {};
        const AdapterAddress& first = found->second.ipv4.front();
        return {first.address.ToText(), first.prefixLength};
    };
    return details;
}

}  // namespace

std::string NmAddressing::AdapterConfigAnswer() { return NmAdapterConfigAnswer(m_manager.Devices(), KernelDetailsNow(m_roots)); }

std::string NmAddressing::DhcpAnswer(const std::string& adapter) { return NmDhcpAnswer(m_manager.DeviceNamed(adapter)); }

std::string NmAddressing::ConnectionAnswer(const ConnectionQuery& query, bool firewallOn) {
    const NmDevice device = m_manager.DeviceNamed(query.adapter);
    RequireAdapterIndex(query, device.index);
    return ConnInfoText(KernelDetailsNow(m_roots).connectionSeconds(device), m_manager.SpeedBitsPerSecond(device), firewallOn);
}

std::string NmDns::DnsAnswer() { return DnsInfoText(m_manager.GlobalNameservers()); }

std::string NmDns::ServersOf(const std::string& adapter) {
    try {
        // These are the servers fixed in the profile; those that come from a lease are not among
        // them.
        return Joined(m_manager.DeviceNamed(adapter).fixedNameservers);
    } catch (const CommandError&) {
        return {};  // the list still shows the adapter; its servers are unknown
    }
}

std::string ResolvedDns::DnsAnswer() { return DnsInfoText(m_resolved.Servers()); }

std::string ResolvedDns::ServersOf(const std::string& adapter) {
    // The kernel numbers interfaces from 1, so 0 means that it has none of this name, and resolved
    // is not asked.
    const unsigned index = if_nametoindex(adapter.c_str());
    if (index == 0) return {};
    try {
        return Joined(m_resolved.LinkServers(static_cast<int>(index)));
    } catch (const CommandError&) {
        return {};  // the list still shows the adapter; its servers are unknown
    }
}

void UfwRefusal::Refuse() {
    throw CommandError("the firewall is managed by ufw, which netpages cannot change yet; use ufw itself (nothing was "
                       "changed)");
}

}  // namespace service::linux_system::managers
