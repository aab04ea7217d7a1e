// The firewall as the backend keeps it: on or off and the exceptions, in the state file between
// runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "service/firewall.h"

namespace service::nftables {

struct FirewallState {
    bool on = false;
    std::vector<ProgramException> programs;
    std::vector<PortException> ports;

    friend bool operator==(const FirewallState&, const FirewallState&) = default;
};

// nullopt when there is no state file (the firewall was never set up here). Throws
// CommandError for a file that cannot be read or holds no valid state.
std::optional<FirewallState> LoadFirewallState(const std::filesystem::path& file);
void SaveFirewallState(const FirewallState& state, const std::filesystem::path& file);

}  // namespace service::nftables
