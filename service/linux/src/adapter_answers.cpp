#include "adapter_answers.h"

#include <arpa/inet.h>
#include <linux/if.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include <pugixml.hpp>

#include "adapter_sysfs.h"
#include "base/cstring.h"
#include "dhcp_lease.h"
#include "resolver_config.h"
#include "service/command_error.h"
#include "service/xml_text.h"

namespace service::linux_system {

namespace {

// Shown as the DHCP server while the adapter's client asks and no server has answered, as the
// client broadcasts (and as the simulated machine shows it): the page then shows it as automatic.
constexpr const char* kDhcpBroadcast = "255.255.255.255";

// An adapter's lease as texts ready for the answers. All three stay empty when no lease is found.
struct AdapterDhcp {
    std::string server;
    std::string obtained;
    std::string expires;
};

AdapterDhcp DhcpOf(const Adapter& adapter, const SystemRoots& roots) {
    const std::optional<DhcpLease> lease = FindAdapterLease(adapter, roots);
    if (!lease) return {};
    AdapterDhcp dhcp;
    if (lease->server) dhcp.server = lease->server->ToText();
    dhcp.obtained = LeaseTimeText(lease->obtained);
    dhcp.expires = LeaseTimeText(lease->expires);
    return dhcp;
}

void AppendAdapter(pugi::xml_node root, const Adapter& adapter, const AddressingFacts& facts,
                   const SystemRoots& roots) {
    AdapterDhcp dhcp = DhcpOf(adapter, roots);
    // Asked only of an adapter without any IPv4 address: finding the clients reads every process.
    if (dhcp.server.empty() && adapter.ipv4.empty() && !(adapter.flags & IFF_LOOPBACK) &&
        facts.dhcpClientServes(adapter.name, adapter.index))
        dhcp.server = kDhcpBroadcast;
    const bool onDhcp = !dhcp.server.empty();
    const AdapterAddress* first = adapter.ipv4.empty() ? nullptr : &adapter.ipv4.front();
    // Without an address: blank while DHCP asks, so that the page proposes a mask for a fixed
    // address typed later; 0.0.0.0 otherwise, since the page opens its fields only for an
    // adapter with an address and a mask or on DHCP.
    const std::string none = onDhcp ? "" : "0.0.0.0";
    AppendTextElement(root, "Index", std::to_string(adapter.index));
    AppendTextElement(root, "Name", PageText(adapter.name));
    AppendTextElement(root, "Desc", PageText(AdapterDescription(adapter, roots.sys)));
    AppendTextElement(root, "MAC", HardwareAddressText(adapter.hardwareAddress));
    AppendTextElement(root, "Status", OperStateWord(adapter.operState));
    AppendTextElement(root, "IP", first ? first->address.ToText() : "0.0.0.0");
    // The page tells a missing address by "0.0.0.0"; a missing mask stays blank.
    AppendTextElement(root, "Mask", first ? Ipv4MaskText(first->prefixLength) : "");
    AppendTextElement(root, "Gateway", adapter.defaultGateway ? adapter.defaultGateway->ToText() : "");
    // Fixed name servers only: the page takes an empty DNS for servers obtained automatically,
    // which is what a lease's servers are.
    AppendTextElement(root, "DNS", facts.dnsServersOf(PageText(adapter.name)));
    AppendTextElement(root, "DhcpEnabled", onDhcp ? "1" : "0");
    AppendTextElement(root, "DhcpServer", dhcp.server);
    AppendTextElement(root, "LeaseObtained", dhcp.obtained);
    AppendTextElement(root, "LeaseExpires", dhcp.expires);
}

}  // namespace

// Seconds since the adapter's connection came up, as near as the kernel tells: the age of its
// first IPv4 address, else of its IPv6 link-local address (which appears when the link comes up).
// 0 while the link is down.
uint32_t ConnectionSeconds(const Adapter& adapter) {
    if (!(adapter.flags & IFF_LOWER_UP)) return 0;
    const AdapterAddress* address = adapter.ipv4.empty() ? adapter.Ipv6LinkLocal() : &adapter.ipv4.front();
    if (!address) return 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds times 100 plus nanoseconds divided by ten million gives hundredths of a
    // second, the unit of createdCentis. At 500.25 s this is 50025; an address created at 20000 is
    // then 300 seconds old.
    const uint64_t nowCentis = static_cast<uint64_t>(now.tv_sec) * 100 + static_cast<uint64_t>(now.tv_nsec) / 10000000;
    // Comparing before subtracting keeps the unsigned difference from wrapping to a huge age when
    // the stamp is not in the past.
    return nowCentis > address->createdCentis ? static_cast<uint32_t>((nowCentis - address->createdCentis) / 100) : 0;
}

std::string PageText(const std::string& kernelText) { return ToUtf8(FromUtf8(kernelText)); }

// The result refers into the caller's vector, so that vector must outlive it. If replaced bytes
// make two names read alike, the first adapter wins.
const Adapter& AdapterNamed(const std::vector<Adapter>& adapters, const std::string& name) {
    for (const Adapter& adapter : adapters)
        if (PageText(adapter.name) == name) return adapter;
    throw CommandError("no network adapter is named \"" + name + "\"");
}

std::string AdapterConfigAnswer(const std::vector<Adapter>& adapters, const AddressingFacts& facts,
                                const SystemRoots& roots) {
    if (adapters.empty()) return {};
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("AdapterConfigInfo");
    for (const Adapter& adapter : adapters) AppendAdapter(root, adapter, facts, roots);
    return DocumentText(document);
}

std::string DnsAnswer(const SystemRoots& roots) {
    const auto servers = SystemNameservers(roots.resolverFile);
    if (!servers) return {};
    std::vector<std::string> texts;
    for (const IpAddress& server : *servers) texts.push_back(server.ToText());
    return DnsInfoText(texts);
}

std::string DhcpAnswer(const std::vector<Adapter>& adapters, const std::string& name, const SystemRoots& roots) {
    const AdapterDhcp dhcp = DhcpOf(AdapterNamed(adapters, name), roots);
    return DhcpInfoText(dhcp.server, dhcp.obtained, dhcp.expires);
}

std::string ConnectionAnswer(const std::vector<Adapter>& adapters, const ConnectionQuery& query, bool firewallOn,
                             const SystemRoots& roots) {
    const Adapter& adapter = AdapterNamed(adapters, query.adapter);
    RequireAdapterIndex(query, adapter.index);
    return ConnInfoText(ConnectionSeconds(adapter), AdapterSpeedBitsPerSecond(adapter.name, roots.sys), firewallOn);
}

namespace {

bool IsIpv4(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace

std::string DnsInfoText(const std::vector<std::string>& servers) {
    std::vector<std::string> ipv4;
    // The order of the servers is kept. With A, B and C as IPv4 addresses, the list ::1, A, A, B,
    // C gives A and B: the IPv6 entry, the repeat and the third are passed over.
    for (const std::string& server : servers)
        if (IsIpv4(server) && ipv4.size() < 2 && std::find(ipv4.begin(), ipv4.end(), server) == ipv4.end())
            ipv4.push_back(server);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("DNSInfo");
    if (ipv4.empty()) return DocumentText(document);
    // Pads a single server with an empty string, so both elements are written and ipv4[1] exists.
    ipv4.resize(2);
    AppendTextElement(root, "PreferedDNS", ipv4[0]);
    AppendTextElement(root, "AlternateDNS", ipv4[1]);
    return DocumentText(document);
}

// Empty arguments still produce their elements, so an adapter without a lease answers with three
// empty ones.
std::string DhcpInfoText(const std::string& server, const std::string& obtained, const std::string& expires) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("DHCPInfo");
    AppendTextElement(root, "DhcpServer", server);
    AppendTextElement(root, "LeaseObtainedTime", obtained);
    AppendTextElement(root, "LeaseTerminatesTime", expires);
    return DocumentText(document);
}

std::string ConnInfoText(uint32_t seconds, uint64_t bitsPerSecond, bool firewallOn) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("ConnInfo");
    AppendTextElement(root, "ConnTime", std::to_string(seconds));
    AppendTextElement(root, "BandWidth", std::to_string(bitsPerSecond));
    AppendTextElement(root, "FireWalled", firewallOn ? "1" : "0");
    return DocumentText(document);
}

}  // namespace service::linux_system
