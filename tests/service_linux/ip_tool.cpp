/*
 * Runs the ip command, parses its JSON and picks single values out of it, taking the first match
 * where several fit; the mask is plain arithmetic.
 */
#include "ip_tool.h"

#include "system_command.h"

namespace netpages_test {

std::map<std::string, nlohmann::json> IpLinks() {
    std::map<std::string, nlohmann::json> links;
    for (const auto& link : nlohmann::json::parse(RunChecked({"ip", "-j", "addr", "show"}))) {
        if (link.value("link_type", "") == "loopback") continue;
        links[link.at("ifname").get<std::string>()] = link;
    }
    return links;
}

std::string IpDefaultGateway(const std::string& link) {
    for (const auto& route : nlohmann::json::parse(RunChecked({"ip", "-j", "-4", "route", "show", "default"})))
        if (route.value("dev", "") == link) return route.value("gateway", "");
    return {};
}

std::pair<std::string, int> IpFirstIpv4(const nlohmann::json& link) {
    for (const auto& address : link.value("addr_info", nlohmann::json::array()))
        if (address.value("family", "") == "inet") return {address.at("local"), address.at("prefixlen")};
    return {"", 0};
}

std::string MaskOfPrefix(int prefix) {
    std::string mask;
    for (int octet = 0; octet < 4; ++octet) {
        // The prefix bits that fall in this octet, held to 0 to 8. For 20 they are 8, 8, 4 and 0;
        // 0xFF00 >> 4 is 0xFF0, whose low byte is 240, giving 255.255.240.0.
        const int bits = std::max(0, std::min(8, prefix - octet * 8));
        mask += (octet ? "." : "") + std::to_string((0xFF00 >> bits) & 0xFF);
    }
    return mask;
}

}  // namespace netpages_test
