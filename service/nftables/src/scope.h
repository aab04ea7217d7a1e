// Where an exception lets traffic in from, read from its scope text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "service/subnet.h"

namespace service::nftables {

struct ScopeSources {
    bool any = false;            // "*"
    bool localSubnets = false;   // "LocalSubNet"
    std::vector<Subnet> networks;
};

// nullopt for a text that is no scope (see firewall.h).
std::optional<ScopeSources> ParseScope(const std::string& text);
// Throws CommandError naming the scope when it is none.
void RequireScope(const std::string& text);

}  // namespace service::nftables
