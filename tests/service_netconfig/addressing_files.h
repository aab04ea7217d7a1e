// What the addressing tests read back of the files a change writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace netpages_test {

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The servers a resolver file names, in its order.
inline std::vector<std::string> Nameservers(const std::string& resolver) {
    std::vector<std::string> servers;
    std::istringstream lines(resolver);
    for (std::string keyword, server; lines >> keyword;) {
        if (keyword == "nameserver" && lines >> server) servers.push_back(server);
        std::getline(lines, keyword);
    }
    return servers;
}

}  // namespace netpages_test
