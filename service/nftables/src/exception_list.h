// WINDOWSFIREWALLGETEXCEPTION's answer from the state.
#pragma once

#include <string>

#include "firewall_state.h"

namespace service::nftables {

std::string ExceptionListAnswer(const FirewallState& state);

}  // namespace service::nftables
