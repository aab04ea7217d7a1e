// The firewall's table as nftables text, and the transactions that replace or remove it. Only
// numbers and addresses this code formats go into the text: names and paths of exceptions
// never do.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "firewall_state.h"
#include "service/subnet.h"

namespace service::nftables {

inline constexpr const char* kTableFamily = "inet";
inline constexpr const char* kTableName = "netpages";

// What the rules depend on beyond the state: it changes while the firewall runs.
struct RuleInputs {
    std::vector<Subnet> localSubnets;
    // The ports processes of each enabled program exception listen on, by the exception's path.
    std::map<std::string, std::set<std::pair<Protocol, uint16_t>>> programPorts;

    friend bool operator==(const RuleInputs&, const RuleInputs&) = default;
};

// Whether some enabled exception depends on RuleInputs.
bool NeedsInputs(const FirewallState& state);

// One transaction: the table is created when missing, deleted and made anew with this content.
std::string ReplaceTableCommands(const FirewallState& state, const RuleInputs& inputs);
// One transaction that removes the table, whether or not it exists.
std::string RemoveTableCommands();

}  // namespace service::nftables
