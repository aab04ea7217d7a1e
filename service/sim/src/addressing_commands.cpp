#include <algorithm>
#include <sstream>

#include "answer_document.h"
#include "commands.h"
#include "service/command_error.h"
#include "service/ipv4.h"

namespace service::sim {
namespace {

// Shown as the DHCP server while an adapter waits for its lease, as a DHCP client broadcasts.
constexpr const char* kDhcpBroadcast = "255.255.255.255";

std::string OptionalAddress(uint32_t address) { return address ? FormatIpv4(address) : ""; }

std::string BlankJoined(const std::vector<uint32_t>& addresses) {
    std::string text;
    for (const uint32_t address : addresses) {
        if (!text.empty()) text += ' ';
        text += FormatIpv4(address);
    }
    return text;
}

Adapter& AdapterNamed(Machine& machine, const std::string& name) {
    Adapter* adapter = machine.FindAdapter(name);
    if (!adapter) throw CommandError("unknown adapter \"" + name + "\"");
    return *adapter;
}

uint32_t AddressParam(const std::string& text, const char* what) {
    const auto address = ParseIpv4(text);
    if (!address) throw CommandError(std::string(what) + " \"" + text + "\" is not a dotted IPv4 address");
    return *address;
}

// "10.0.0.1,10.0.0.2" (commas or blanks); 0.0.0.0 stands for a field left blank and is dropped.
std::vector<uint32_t> DnsListParam(const std::string& text) {
    std::string words = text;
    std::ranges::replace(words, ',', ' ');
    std::istringstream stream(words);
    std::vector<uint32_t> servers;
    for (std::string word; stream >> word;) {
        const uint32_t server = AddressParam(word, "DNS server");
        if (server != 0) servers.push_back(server);
    }
    return servers;
}

void RequireFreeAddress(const Machine& machine, const Adapter& adapter, uint32_t ip) {
    for (const Adapter& other : machine.adapters) {
        if (&other != &adapter && other.Ip() == ip)
            throw CommandError("address " + FormatIpv4(ip) + " is already held by adapter \"" + other.name + "\"");
    }
}

StoredConfig FixedConfigParam(const Machine& machine, const Adapter& adapter, const pugi::xml_node& root) {
    StoredConfig config;
    config.address.ip = AddressParam(ChildText(root, "IP"), "IP");
    if (config.address.ip == 0) throw CommandError("IP 0.0.0.0 is not an address for an adapter");
    config.address.mask = AddressParam(ChildText(root, "NetMask"), "NetMask");
    if (!IsContiguousMask(config.address.mask))
        throw CommandError("NetMask \"" + FormatIpv4(config.address.mask) + "\" is not a contiguous mask");
    const std::string gateway = ChildText(root, "NetGate");
    config.address.gateway = gateway.empty() ? 0 : AddressParam(gateway, "NetGate");
    config.dns = DnsListParam(ChildText(root, "DNSServer"));
    RequireFreeAddress(machine, adapter, config.address.ip);
    return config;
}

void AppendAdapter(pugi::xml_node root, const Machine& machine, const Adapter& adapter) {
    AppendTextElement(root, "Index", std::to_string(adapter.index));
    AppendTextElement(root, "Name", adapter.name);
    AppendTextElement(root, "Desc", adapter.desc);
    AppendTextElement(root, "MAC", adapter.mac);
    AppendTextElement(root, "Status", adapter.status);
    AppendTextElement(root, "IP", FormatIpv4(adapter.Ip()));
    AppendTextElement(root, "Mask", FormatIpv4(adapter.Mask()));
    AppendTextElement(root, "Gateway", OptionalAddress(adapter.Gateway()));
    AppendTextElement(root, "DNS", BlankJoined(adapter.dns));
    AppendTextElement(root, "DhcpEnabled", adapter.OnDhcp() ? "1" : "0");
    const bool leased = adapter.lease && adapter.dhcpServer;
    AppendTextElement(root, "DhcpServer",
                      leased ? FormatIpv4(adapter.dhcpServer->address) : adapter.OnDhcp() ? kDhcpBroadcast : "");
    AppendTextElement(root, "LeaseObtained", leased ? machine.CalendarText(adapter.lease->obtained) : "");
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
    const Adapter& adapter = AdapterNamed(request.machine, request.params.Text(0));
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
    const Adapter& adapter = AdapterNamed(request.machine, request.params.Text(0));
    if (request.params.Count() > 1 && request.params.Number(1) != adapter.index)
        throw CommandError("adapter \"" + adapter.name + "\" has index " + std::to_string(adapter.index) + ", not " +
                           request.params.Text(1));
    const int64_t seconds = std::chrono::floor<std::chrono::seconds>(request.now - adapter.connectedSince).count();
    AnswerDocument answer("ConnInfo");
    AppendTextElement(answer.Root(), "ConnTime", std::to_string(std::clamp<int64_t>(seconds, 0, 0x7FFFFFFF)));
    AppendTextElement(answer.Root(), "BandWidth", std::to_string(adapter.speed));
    AppendTextElement(answer.Root(), "FireWalled", request.machine.firewall.on && adapter.firewalled ? "1" : "0");
    return answer.Text();
}

std::string GetDnsInfo(Request& request) {
    const std::vector<uint32_t>& servers = request.machine.resolver;
    AnswerDocument answer("DNSInfo");
    if (!servers.empty()) {
        AppendTextElement(answer.Root(), "PreferedDNS", FormatIpv4(servers[0]));
        AppendTextElement(answer.Root(), "AlternateDNS", servers.size() > 1 ? FormatIpv4(servers[1]) : "");
    }
    return answer.Text();
}

std::string SetDhcpEnable(Request& request) {
    Adapter& adapter = AdapterNamed(request.machine, request.params.Text(0));
    std::vector<uint32_t> dns = request.params.Count() > 1 ? DnsListParam(request.params.Text(1)) : std::vector<uint32_t>{};
    if (!adapter.OnDhcp()) {
        adapter.fixed.reset();
        adapter.lease.reset();
        adapter.acquiringSince = request.now;
    }
    adapter.stored.reset();
    adapter.dns = std::move(dns);
    return "";
}

std::string RegSetIp(Request& request) {
    const pugi::xml_node root = DocumentParam(request, "REGIP");
    Adapter& adapter = AdapterNamed(request.machine, ChildText(root, "AdapterName"));
    adapter.stored = FixedConfigParam(request.machine, adapter, root);
    return "";
}

std::string SetNetworkParm(Request& request) {
    const pugi::xml_node root = DocumentParam(request, "AdapterInfo");
    Adapter& adapter = AdapterNamed(request.machine, ChildText(root, "AdapterName"));
    if (!adapter.stored) throw CommandError("adapter \"" + adapter.name + "\" has no stored fixed configuration");
    const std::string replaced = ChildText(root, "IP");
    if (!replaced.empty() && AddressParam(replaced, "IP") != adapter.Ip())
        throw CommandError("adapter \"" + adapter.name + "\" does not hold " + replaced + " (it holds " +
                           FormatIpv4(adapter.Ip()) + ")");
    StoredConfig config = *adapter.stored;
    RequireFreeAddress(request.machine, adapter, config.address.ip);
    if (const std::vector<uint32_t> dns = DnsListParam(ChildText(root, "DNSServer")); !dns.empty()) config.dns = dns;
    adapter.fixed = config.address;
    adapter.lease.reset();
    adapter.dns = std::move(config.dns);
    adapter.stored.reset();
    adapter.connectedSince = request.now;
    return "";
}

}  // namespace service::sim
