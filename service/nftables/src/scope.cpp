/*
 * Reads the scope text of an exception into the sources it admits. ParseScope is all or nothing:
 * one entry it cannot read makes the whole text invalid, and RequireScope turns that into an
 * error.
 */
#include "scope.h"

#include <strings.h>

#include <sstream>

#include "service/command_error.h"

namespace service::nftables {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<ScopeSources> ParseScope(const std::string& text) {
    ScopeSources sources;
    // The star counts only as the whole text; inside a list it goes to ParseSubnet like any other
    // entry.
    if (Trimmed(text) == "*") {
        sources.any = true;
        return sources;
    }
    std::istringstream entries(text);
    for (std::string entry; std::getline(entries, entry, ',');) {
        entry = Trimmed(entry);
        if (strcasecmp(entry.c_str(), "LocalSubNet") == 0) {
            sources.localSubnets = true;
        } else if (const auto network = ParseSubnet(entry)) {
            sources.networks.push_back(*network);
        } else {
            return std::nullopt;
        }
    }
    // An empty text yields no entries, so the loop finds no fault and this check has to refuse it.
    if (!sources.localSubnets && sources.networks.empty()) return std::nullopt;
    return sources;
}

void RequireScope(const std::string& text) {
    if (!ParseScope(text))
        throw CommandError("scope \"" + text + "\" is not *, LocalSubNet or a list of addresses and networks");
}

}  // namespace service::nftables
