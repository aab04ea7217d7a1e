/*
 * Turns the parameters of the network configuration commands into checked values, and builds the
 * matching document for senders. REGSETIP's document is read in two steps: ReadAdapterSettings
 * takes the texts as sent, then ReadFixedSettings converts and checks them. Address fields go
 * through ReadAddress, so a bad one is reported with its field name and text. The address 0 serves
 * as "none" for gateways, DNS servers and the replaced IP.
 */
#include "service/addressing_params.h"

#include <algorithm>
#include <sstream>

#include "service/command_error.h"
#include "service/ipv4.h"
#include "service/xml_text.h"

namespace service {

uint32_t ReadAddress(std::string_view text, const std::string& what) {
    const auto address = ParseIpv4(text);
    if (!address) throw CommandError(what + " \"" + std::string(text) + "\" is not a dotted IPv4 address");
    return *address;
}

std::vector<uint32_t> ReadDnsList(std::string_view text) {
    std::string words(text);
    std::ranges::replace(words, ',', ' ');
    std::istringstream stream(words);
    std::vector<uint32_t> servers;
    for (std::string word; stream >> word;) {
        const uint32_t server = ReadAddress(word, "DNS server");
        if (server != 0 && std::ranges::find(servers, server) == servers.end()) servers.push_back(server);
    }
    return servers;
}

std::string DnsListText(const std::vector<uint32_t>& servers) {
    std::string text;
    for (const uint32_t server : servers) text += (text.empty() ? "" : " ") + FormatIpv4(server);
    return text;
}

// Text already throws for a missing item, so what is left to refuse here is an item that is
// present but empty.
std::string ReadAdapterName(const Params& params, size_t position) {
    const std::string& name = params.Text(position);
    if (name.empty()) throw CommandError("no adapter named");
    return name;
}

// ChildText gives "" for an absent element, so only the adapter is required at this point; the
// other four texts are judged by whoever converts them.
AdapterSettings ReadAdapterSettings(const Params& params, const char* rootName) {
    const pugi::xml_node root = params.Document(rootName);
    AdapterSettings settings{ChildText(root, "AdapterName"), ChildText(root, "IP"), ChildText(root, "NetMask"),
                             ChildText(root, "NetGate"), ChildText(root, "DNSServer")};
    if (settings.adapter.empty()) throw CommandError(std::string("the <") + rootName + "> document names no adapter");
    return settings;
}

FixedSettings ReadFixedSettings(const AdapterSettings& settings) {
    FixedSettings fixed;
    fixed.ip = ReadAddress(settings.ip, "IP");
    if (fixed.ip == 0) throw CommandError("IP 0.0.0.0 is not an address for an adapter");
    fixed.mask = ReadAddress(settings.mask, "NetMask");
    if (!IsContiguousMask(fixed.mask)) throw CommandError("NetMask \"" + settings.mask + "\" is not a contiguous mask");
    // ReadAddress would refuse "", so an empty gateway is turned into 0 before it gets there.
    fixed.gateway = settings.gateway.empty() ? 0 : ReadAddress(settings.gateway, "NetGate");
    fixed.dns = ReadDnsList(settings.dns);
    return fixed;
}

std::optional<uint32_t> ReadReplacedAddress(const AdapterSettings& settings) {
    const uint32_t address = settings.ip.empty() ? 0 : ReadAddress(settings.ip, "IP");
    return address ? std::optional<uint32_t>(address) : std::nullopt;
}

DhcpRequest ReadDhcpRequest(const Params& params) {
    return {ReadAdapterName(params), params.Count() > 1 ? ReadDnsList(params.Text(1)) : std::vector<uint32_t>{}};
}

// A second item that is present must be a number item: Number throws for a text instead of leaving
// the index unset.
ConnectionQuery ReadConnectionQuery(const Params& params) {
    ConnectionQuery query{ReadAdapterName(params), std::nullopt};
    if (params.Count() > 1) query.index = params.Number(1);
    return query;
}

// A query without an index passes whatever the adapter's index is.
void RequireAdapterIndex(const ConnectionQuery& query, int64_t index) {
    if (query.index && *query.index != index)
        throw CommandError("adapter \"" + query.adapter + "\" has index " + std::to_string(index) + ", not " +
                           std::to_string(*query.index));
}

// The element names must stay the ones ReadAdapterSettings looks up; a renamed one would be read
// back as "".
std::string AdapterSettingsDocument(const char* rootName, const AdapterSettings& settings) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(rootName);
    AppendTextElement(root, "AdapterName", settings.adapter);
    AppendTextElement(root, "IP", settings.ip);
    AppendTextElement(root, "NetMask", settings.mask);
    AppendTextElement(root, "NetGate", settings.gateway);
    AppendTextElement(root, "DNSServer", settings.dns);
    return DocumentText(document);
}

}  // namespace service
