/*
 * Turns what the firewall does and what it reports into plain strings that tests can compare.
 * Probe makes a real TCP connection from the peer's namespace, while FirewallCmd fails the running
 * test on a nonzero exit. AllZones passes FirewallCmd's listings through the sorting helpers, so
 * the order of lines or words within a zone does not matter.
 */
#include "firewalld_checks.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace netpages_test {

using namespace std::chrono_literals;

std::string Probe(const PeerNamespace& peer, int port) {
    std::string result = "drop";
    peer.RunInside([&] {
        // Created inside the callback because a socket belongs to the network namespace it is made
        // in.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, kFixedAddress, &address.sin_addr);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        pollfd wait{fd, POLLOUT, 0};
        // Success and refusal both wake poll; silence for 1000 ms leaves the initial "drop".
        if (poll(&wait, 1, 1000) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            // A port let through with nobody listening is refused too and reads as "reject", so
            // callers bind a listener before expecting "open".
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            result = error == 0 ? "open" : "reject";
        }
        close(fd);
    });
    return result;
}

std::string FirewallCmd(const Arguments& arguments) {
    Arguments command = {"firewall-cmd"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const CommandResult result = RunCommand(command, 20s);
    EXPECT_EQ(result.status, 0) << result.errors;
    std::string text = result.output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

namespace {

std::string Sorted(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream input(text);
    for (std::string part; std::getline(input, part, separator);)
        if (!part.empty()) parts.push_back(part);
    std::sort(parts.begin(), parts.end());
    std::string joined;
    for (const std::string& part : parts) joined += part + separator;
    return joined;
}

std::string Normalized(const std::string& listing) {
    std::string normalized;
    // The added empty line closes the last zone, since a block is only emitted when one is met.
    std::istringstream input(listing + "\n\n");
    std::string block;
    for (std::string line; std::getline(input, line);) {
        if (!line.empty()) {
            // Words are sorted before lines: "  ports: 80/tcp 22/tcp" becomes "22/tcp 80/tcp
            // ports: ", its indentation dropped.
            block += Sorted(line, ' ') + "\n";
            continue;
        }
        if (!block.empty()) normalized += Sorted(block, '\n') + "\n";
        block.clear();
    }
    return normalized;
}

}  // namespace

std::string AllZones() {
    return "runtime:\n" + Normalized(FirewallCmd({"--list-all-zones"})) + "permanent:\n" +
           Normalized(FirewallCmd({"--permanent", "--list-all-zones"}));
}

std::string PortInfo(int port, const char* protocol, const char* name) {
    return "<PortInfo><PortNum>" + std::to_string(port) + "</PortNum><IPProtocol>" + protocol + "</IPProtocol><Name>" +
           name + "</Name></PortInfo>";
}

}  // namespace netpages_test
