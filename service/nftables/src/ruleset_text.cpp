/*
 * Builds the nftables commands for the firewall's table as plain text; nothing is run here.
 * ReplaceTableCommands writes the fixed rules of the input chain first, then passes each enabled
 * exception to AppendRules, which writes one accept rule for each source match that SourceMatches
 * derives from the scope. Every rule accepts, so the order of exceptions does not matter and the
 * chain's policy decides what happens to the rest.
 */
#include "ruleset_text.h"

#include <algorithm>

#include "scope.h"

namespace service::nftables {

namespace {

std::string Table() { return std::string(kTableFamily) + " " + kTableName; }

// Expects at least one item: a single one is written bare, several as a set such as { 80, 443 }.
// Callers skip empty lists beforehand.
std::string Listed(const std::vector<std::string>& items) {
    if (items.size() == 1) return items.front();
    std::string text = "{ ";
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
    return text + " }";
}

// The networks without those another one contains (nftables refuses overlapping set elements).
std::vector<Subnet> Outermost(const std::vector<Subnet>& networks) {
    std::vector<Subnet> kept;
    for (size_t i = 0; i < networks.size(); ++i) {
        bool contained = false;
        for (size_t j = 0; j < networks.size() && !contained; ++j)
            contained = j != i && networks[j].Contains(networks[i]) && (networks[j] != networks[i] || j < i);
        if (!contained) kept.push_back(networks[i]);
    }
    return kept;
}

// The source matches of a rule for each family the scope names; {""} for any source, none when
// the scope names no network (local subnets of a machine without addresses).
std::vector<std::string> SourceMatches(const std::string& scope, const std::vector<Subnet>& localSubnets) {
    const auto sources = ParseScope(scope);
    // An empty result means no rule at all, so an unreadable scope opens nothing, whereas {""}
    // opens the port to every source.
    if (!sources) return {};
    if (sources->any) return {""};
    std::vector<Subnet> networks = sources->networks;
    if (sources->localSubnets) networks.insert(networks.end(), localSubnets.begin(), localSubnets.end());
    std::vector<std::string> matches;
    // An inet table sees both IP versions, but a source match covers one, so a mixed scope gives
    // two rules. A family without networks gives none and stays closed.
    for (const auto& [family, keyword] : {std::pair{AF_INET, "ip"}, std::pair{AF_INET6, "ip6"}}) {
        std::vector<std::string> texts;
        for (const Subnet& network : Outermost(networks))
            if (network.family == family) texts.push_back(network.ToText());
        if (!texts.empty()) matches.push_back(std::string(keyword) + " saddr " + Listed(texts) + " ");
    }
    return matches;
}

void AppendRules(std::string& text, const std::string& scope, Protocol protocol, const std::set<uint16_t>& ports,
                 const std::vector<Subnet>& localSubnets) {
    if (ports.empty()) return;
    std::vector<std::string> numbers;
    for (const uint16_t port : ports) numbers.push_back(std::to_string(port));
    const std::string transport = protocol == Protocol::Tcp ? "tcp" : "udp";
    for (const std::string& source : SourceMatches(scope, localSubnets))
        text += "\t\t" + source + transport + " dport " + Listed(numbers) + " accept\n";
}

std::set<uint16_t> PortsOf(const std::set<std::pair<Protocol, uint16_t>>& ports, Protocol protocol) {
    std::set<uint16_t> numbers;
    for (const auto& [portProtocol, port] : ports)
        if (portProtocol == protocol) numbers.insert(port);
    return numbers;
}

bool NeedsLocalSubnets(const std::string& scope) {
    const auto sources = ParseScope(scope);
    return sources && sources->localSubnets;
}

}  // namespace

// An enabled program counts whatever its scope, because its ports have to be looked up; a port
// exception counts only if its scope names the local subnets.
bool NeedsInputs(const FirewallState& state) {
    const bool programs = std::ranges::any_of(state.programs, &ProgramException::enabled);
    const bool subnets = std::ranges::any_of(state.ports, [](const PortException& port) {
        return port.enabled && NeedsLocalSubnets(port.scope);
    });
    return programs || subnets;
}

std::string ReplaceTableCommands(const FirewallState& state, const RuleInputs& inputs) {
    // The first table command creates the table if it is missing, so that the delete after it
    // cannot fail; the delete clears the old rules before the new content. Run as one transaction,
    // this leaves no moment without rules.
    std::string text = "table " + Table() + "\ndelete table " + Table() + "\ntable " + Table() + " {\n";
    text += "\tchain input {\n";
    text += std::string("\t\ttype filter hook input priority filter; policy ") + (state.on ? "drop" : "accept") + ";\n";
    text += "\t\tiif \"lo\" accept\n";
    // Lets in replies to connections this machine opened. Connections already established also
    // outlive the removal of their exception.
    text += "\t\tct state established,related accept\n";
    // IPv6 finds its neighbours through ICMPv6, so dropping this would break IPv6 itself.
    text += "\t\tmeta l4proto { icmp, ipv6-icmp } accept\n";
    for (const PortException& port : state.ports)
        if (port.enabled) AppendRules(text, port.scope, port.protocol, {port.port}, inputs.localSubnets);
    for (const ProgramException& program : state.programs) {
        const auto found = inputs.programPorts.find(program.path);
        if (!program.enabled || found == inputs.programPorts.end()) continue;
        for (const Protocol protocol : {Protocol::Tcp, Protocol::Udp})
            AppendRules(text, program.scope, protocol, PortsOf(found->second, protocol), inputs.localSubnets);
    }
    return text + "\t}\n}\n";
}

std::string RemoveTableCommands() { return "table " + Table() + "\ndelete table " + Table() + "\n"; }

}  // namespace service::nftables
