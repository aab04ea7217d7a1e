// Gathering what the rules depend on now: the machine's local subnets when an enabled exception's
// scope names them, and the ports processes of the enabled program exceptions listen on.
#pragma once

#include <functional>
#include <vector>

#include "ruleset_text.h"

namespace service::nftables {

using ListeningSockets = std::function<std::vector<ListeningSocket>()>;

// Throws CommandError when the subnets cannot be read.
RuleInputs GatherInputs(const FirewallState& state, const ListeningSockets& listening);

}  // namespace service::nftables
