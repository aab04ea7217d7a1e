/*
 * Answers the addressing commands from the adapters and the resolver list of the simulated
 * machine. The queries build an XML answer and leave the machine alone; the setters change one
 * adapter and return an empty text. A fixed address takes two calls: RegSetIp checks and stores a
 * configuration, then SetNetworkParm puts the stored one into effect and uses it up. SetDhcpEnable
 * drops a stored configuration, so RegSetIp has to come again after it.
 */
#include <algorithm>

#include "answer_document.h"
#include "commands.h"
#include "service/addressing_params.h"
#include "service/command_error.h"
#include "service/ipv4.h"

namespace service::sim {
namespace {

// Shown as the DHCP server while an adapter waits for its lease, as a DHCP client broadcasts.
constexpr const char* kDhcpBroadcast = "255.255.255.255";

std::string OptionalAddress(uint32_t address) { return address ? FormatIpv4(address) : ""; }

// Gives a reference to the machine's own adapter, so the setters change it in place; an unknown
// name throws instead of yielding null.
Adapter& AdapterNamed(Machine& machine, const std::string& name) {
    Adapter* adapter = machine.FindAdapter(name);
    if (!adapter) throw CommandError("unknown adapter \"" + name + "\"");
    return *adapter;
}

// The adapter itself is told by its place in memory, not by name, so it must be an element of
// machine.adapters and not a copy. Its own addresses do not count as taken, which lets it keep the
// one it has.
void RequireFreeAddress(const Machine& machine, const Adapter& adapter, uint32_t ip) {
    for (const Adapter& other : machine.adapters) {
        if (&other != &adapter && other.Holds(ip))
            throw CommandError("address " + FormatIpv4(ip) + " is already held by adapter \"" + other.name + "\"");
    }
}

StoredConfig FixedConfigParam(const Machine& machine, const Adapter& adapter, const AdapterSettings& settings) {
    const FixedSettings fixed = ReadFixedSettings(settings);
    RequireFreeAddress(machine, adapter, fixed.ip);
    return {{fixed.ip, fixed.mask, fixed.gateway}, fixed.dns};
}

// The fields go straight under the root with no element around each adapter, so with several
// adapters a new Index marks where the next one starts.
void AppendAdapter(pugi::xml_node root, const Machine& machine, const Adapter& adapter) {
    AppendTextElement(root, "Index", std::to_string(adapter.index));
    AppendTextElement(root, "Name", adapter.name);
    AppendTextElement(root, "Desc", adapter.desc);
    AppendTextElement(root, "MAC", adapter.mac);
    AppendTextElement(root, "Status", adapter.status);
    AppendTextElement(root, "IP", FormatIpv4(adapter.Ip()));
    // No address, no mask: the field stays blank rather than showing one of zeros.
    AppendTextElement(root, "Mask", adapter.Ip() == 0 ? "" : FormatIpv4(adapter.Mask()));
    AppendTextElement(root, "Gateway", OptionalAddress(adapter.Gateway()));
    AppendTextElement(root, "DNS", DnsListText(adapter.dns));
    AppendTextElement(root, "DhcpEnabled", adapter.OnDhcp() ? "1" : "0");
    // Both are needed: the lease holds only the start used here, while the address and the
    // duration come from the server. If either is absent, the lease times stay blank.
    const bool leased = adapter.lease && adapter.dhcpServer;
    AppendTextElement(root, "DhcpServer",
                      leased ? FormatIpv4(adapter.dhcpServer->address) : adapter.OnDhcp() ? kDhcpBroadcast : "");
    AppendTextElement(root, "LeaseObtained", leased ? machine.CalendarText(adapter.lease->obtained) : "");
    // The expiry is worked out, not stored: a lease obtained at 5000 ms from a server giving 3600
    // seconds ends at 3605000 ms.
    AppendTextElement(root, "LeaseExpires",
                      leased ? machine.CalendarText(adapter.lease->obtained +
                                                    std::chrono::seconds(adapter.dhcpServer->leaseSeconds))
                             : "");
}

}  // namespace

std::string GetAdapterConfigInfo(Request& request) {
    AnswerDocument answer("AdapterConfigInfo");
    for (const Adapter& adapter : request.machine.adapters) AppendAdapter(answer.Root(), request.machine, adapter);
    return answer.Text();
}

std::string GetDhcpInfo(Request& request) {
    const Adapter& adapter = AdapterNamed(request.machine, ReadAdapterName(request.params));
    const bool leased = adapter.lease && adapter.dhcpServer;
    AnswerDocument answer("DhcpInfo");
    AppendTextElement(answer.Root(), "DhcpServer", leased ? FormatIpv4(adapter.dhcpServer->address) : "");
    AppendTextElement(answer.Root(), "LeaseObtainedTime",
                      leased ? request.machine.CalendarText(adapter.lease->obtained) : "");
    AppendTextElement(answer.Root(), "LeaseTerminatesTime",
                      leased ? request.machine.CalendarText(adapter.lease->obtained +
                                                            std::chrono::seconds(adapter.dhcpServer->leaseSeconds))
                             : "");
    return answer.Text();
}

std::string GetConnInfo(Request& request) {
    const ConnectionQuery query = ReadConnectionQuery(request.params);
    const Adapter& adapter = AdapterNamed(request.machine, query.adapter);
    RequireAdapterIndex(query, adapter.index);
    // Rounded down to whole seconds, so 2500 ms gives 2. A clock behind connectedSince gives a
    // negative count, which the clamp below turns into 0; the upper end keeps the number within a
    // signed 32-bit integer.
    const int64_t seconds = std::chrono::floor<std::chrono::seconds>(request.now - adapter.connectedSince).count();
    AnswerDocument answer("ConnInfo");
    AppendTextElement(answer.Root(), "ConnTime", std::to_string(std::clamp<int64_t>(seconds, 0, 0x7FFFFFFF)));
    AppendTextElement(answer.Root(), "BandWidth", std::to_string(adapter.speed));
    AppendTextElement(answer.Root(), "FireWalled", request.machine.firewall.On() && adapter.firewalled ? "1" : "0");
    return answer.Text();
}

std::string GetDnsInfo(Request& request) {
    const std::vector<uint32_t>& servers = request.machine.resolver;
    AnswerDocument answer("DNSInfo");
    // With no resolver the root stays without children; with a single one, AlternateDNS is present
    // but blank.
    if (!servers.empty()) {
        AppendTextElement(answer.Root(), "PreferedDNS", FormatIpv4(servers[0]));
        AppendTextElement(answer.Root(), "AlternateDNS", servers.size() > 1 ? FormatIpv4(servers[1]) : "");
    }
    return answer.Text();
}

std::string SetDhcpEnable(Request& request) {
    DhcpRequest dhcp = ReadDhcpRequest(request.params);
    Adapter& adapter = AdapterNamed(request.machine, dhcp.adapter);
    // An adapter already on DHCP keeps its lease and its other addresses; for it, only the stored
    // configuration and the DNS list change.
    if (!adapter.OnDhcp()) {
        // The server's address takes the place of every fixed one.
        adapter.fixed.reset();
        adapter.others.clear();
        adapter.lease.reset();
        adapter.acquiringSince = request.now;
    }
    adapter.stored.reset();
    adapter.dns = std::move(dhcp.dns);
    return "";
}

// Changes nothing in effect: the addresses and DNS in use stay until SetNetworkParm. A later call
// replaces what an earlier one stored.
std::string RegSetIp(Request& request) {
    const AdapterSettings settings = ReadAdapterSettings(request.params, "REGIP");
    Adapter& adapter = AdapterNamed(request.machine, settings.adapter);
    adapter.stored = FixedConfigParam(request.machine, adapter, settings);
    return "";
}

// The parameters describe the settings being replaced, while the new address comes from the stored
// configuration. Everything that can refuse the command comes before the first change to the
// adapter.
std::string SetNetworkParm(Request& request) {
    const AdapterSettings previous = ReadAdapterSettings(request.params, "AdapterInfo");
    Adapter& adapter = AdapterNamed(request.machine, previous.adapter);
    if (!adapter.stored) throw CommandError("adapter \"" + adapter.name + "\" has no stored fixed configuration");
    // Guards against a caller working from an outdated view of the adapter; when the parameters
    // give no replaced address, the check is skipped.
    if (const auto replaced = ReadReplacedAddress(previous); replaced && *replaced != adapter.Ip())
        throw CommandError("adapter \"" + adapter.name + "\" does not hold " + previous.ip + " (it holds " +
                           FormatIpv4(adapter.Ip()) + ")");
    StoredConfig config = *adapter.stored;
    RequireFreeAddress(request.machine, adapter, config.address.ip);
    if (std::vector<uint32_t> dns = ReadDnsList(previous.dns); !dns.empty()) config.dns = std::move(dns);
    // The new address takes the place of the first; the others stay behind it.
    adapter.fixed = config.address;
    std::erase_if(adapter.others, [&](const OtherAddress& other) { return other.ip == config.address.ip; });
    // The queries judge a lease by its presence alone, so one left here would still be reported
    // beside the fixed address.
    adapter.lease.reset();
    adapter.dns = std::move(config.dns);
    adapter.stored.reset();
    // Restarts the connection time that GetConnInfo reports.
    adapter.connectedSince = request.now;
    return "";
}

}  // namespace service::sim
