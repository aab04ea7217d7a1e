#include "resolver_config.h"

#include <arpa/inet.h>

#include <sstream>
#include <string>

#include "files/bounds.h"
#include "files/regular_file.h"

namespace service::linux_system {

namespace {

std::optional<IpAddress> ParseAddress(const std::string& text) {
    uint8_t bytes[16];
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return IpAddress::V4(bytes);
    // A scope ("fe80::1%eth0") is allowed by the resolver; the address is what the pages show.
    if (inet_pton(AF_INET6, text.substr(0, text.find('%')).c_str(), bytes) == 1) return IpAddress::V6(bytes);
    return std::nullopt;
}

}  // namespace

std::vector<IpAddress> ParseNameservers(std::string_view text) {
    std::vector<IpAddress> servers;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword;
        std::string value;
        if (!(words >> keyword >> value) || keyword != "nameserver") continue;
        if (auto address = ParseAddress(value)) servers.push_back(*address);
    }
    return servers;
}

std::optional<std::vector<IpAddress>> SystemNameservers(const std::filesystem::path& resolverFile) {
    try {
        return ParseNameservers(files::ReadRegularFile(resolverFile.string(), files::kMaxResolverFileBytes));
    } catch (const files::FileError&) {
        return std::nullopt;  // the answer then says the servers cannot be read
    }
}

}  // namespace service::linux_system
