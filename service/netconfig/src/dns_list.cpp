/*
 * Converts between a text of dotted addresses and a list of numbers; the list keeps the order of
 * first appearance, and one bad word rejects the whole text.
 */
#include "dns_list.h"

#include <algorithm>
#include <sstream>

#include "service/command_error.h"
#include "service/ipv4.h"

namespace service::netconfig {

std::vector<uint32_t> ParseDnsList(const std::string& text) {
    std::string words = text;
    std::ranges::replace(words, ',', ' ');
    std::istringstream stream(words);
    std::vector<uint32_t> servers;
    for (std::string word; stream >> word;) {
        const auto server = ParseIpv4(word);
        if (!server) throw CommandError("DNS server \"" + word + "\" is not a dotted IPv4 address");
        if (*server != 0 && std::ranges::find(servers, *server) == servers.end()) servers.push_back(*server);
    }
    return servers;
}

std::string DnsListText(const std::vector<uint32_t>& servers) {
    std::string text;
    for (const uint32_t server : servers) text += (text.empty() ? "" : " ") + FormatIpv4(server);
    return text;
}

}  // namespace service::netconfig
