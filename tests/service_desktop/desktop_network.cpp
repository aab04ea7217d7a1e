#include "desktop_network.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

namespace netpages_test {

namespace {

// Members are destroyed in reverse order, so the DHCP server stops before its links go, and the
// links before the peer namespace.
struct Held {
    std::unique_ptr<PeerNamespace> peer;
    std::unique_ptr<VethPair> dhcpLink;
    std::unique_ptr<VethPair> fixedLink;
    std::unique_ptr<BackgroundProcess> dhcpServer;
    std::unique_ptr<DesktopNetwork> network;
};

bool Build(Held& held, std::string& why) {
    if (!EnterTestNamespace(why)) return false;
    held.peer = std::make_unique<PeerNamespace>();
    if (!held.peer->Ready()) {
        why = "no peer namespace";
        return false;
    }
    held.dhcpLink = std::make_unique<VethPair>(kDhcpLink, "npd0p", *held.peer);
    held.fixedLink = std::make_unique<VethPair>(kFixedLink, "npf0p", *held.peer);
    RunChecked(held.peer->Inside({"ip", "addr", "add", "198.51.100.1/24", "dev", "npd0p"}));
    RunChecked(held.peer->Inside({"ip", "addr", "add", "198.51.100.2/24", "dev", "npd0p"}));
    RunChecked(held.peer->Inside({"ip", "addr", "add", "192.0.2.254/24", "dev", "npf0p"}));
    held.dhcpServer = std::make_unique<BackgroundProcess>(held.peer->Inside(
        {"dnsmasq", "--conf-file=/dev/null", "--keep-in-foreground", "--no-resolv", "--no-hosts", "--port=0", "--no-ping",
         "--interface=npd0p", "--bind-interfaces", "--except-interface=lo",
         "--dhcp-range=198.51.100.50,198.51.100.99,255.255.255.0,2h", "--dhcp-option=option:router,198.51.100.1",
         "--dhcp-option=option:dns-server,198.51.100.1,198.51.100.2", "--dhcp-leasefile=/tmp/np-desktop.leases"}));
    DesktopSandboxOptions options;
    options.managedInterfaces = {kDhcpLink, kFixedLink};
    DesktopSandbox& sandbox = DesktopSandbox::Shared(options);
    if (!sandbox.Start(why)) return false;
    // What the backend keeps (the firewall's journal among it) stays in the sandbox too.
    setenv("NETPAGES_LINUX_STATE", (sandbox.Folder() + "/state").c_str(), 1);
    for (const Arguments& step : std::vector<Arguments>{
             {"nmcli", "connection", "add", "type", "ethernet", "con-name", "np-fixed", "ifname", kFixedLink, "autoconnect",
              "no", "ipv4.method", "manual", "ipv4.addresses", "192.0.2.10/24", "ipv4.gateway", kFixedGateway,
              "ipv6.method", "disabled"},
             {"nmcli", "connection", "add", "type", "ethernet", "con-name", "np-dhcp", "ifname", kDhcpLink, "autoconnect",
              "no", "ipv4.method", "manual", "ipv4.addresses", "198.51.100.9/24", "ipv6.method", "disabled"},
             {"nmcli", "connection", "up", "np-fixed"},
             {"nmcli", "connection", "up", "np-dhcp"}}) {
        const CommandResult result = RunCommand(step, std::chrono::seconds(20));
        if (result.status != 0) {
            why = step[1] + " " + step[2] + " " + step.back() + ": " + result.errors;
            return false;
        }
    }
    held.network.reset(new DesktopNetwork{sandbox, *held.peer});
    return true;
}

}  // namespace

DesktopNetwork* StartDesktopNetwork(std::string& why) {
    static Held held;
    static std::string reason;
    static const bool built = Build(held, reason);
    why = reason;
    return built ? held.network.get() : nullptr;
}

std::string Ipv4Summary(const std::string& link) {
    const CommandResult listed = RunCommand({"ip", "-j", "-4", "addr", "show", "dev", link});
    std::string summary;
    const nlohmann::json links = nlohmann::json::parse(listed.output, nullptr, false);
    if (!links.is_array()) return summary;
    for (const auto& entry : links)
        for (const auto& address : entry.value("addr_info", nlohmann::json::array())) {
            // 4294967295 is the largest 32-bit value, which ip reports for an address without
            // expiry; a leased one counts down from less.
            const bool forever = address.value("valid_life_time", 0ull) == 4294967295ull;
            summary += (summary.empty() ? "" : ", ") + address.value("local", std::string()) + "/" +
                       std::to_string(address.value("prefixlen", 0)) + (forever ? " forever" : " dynamic");
        }
    return summary;
}

std::string NmcliField(const std::string& link, const std::string& field) {
    std::string text = RunCommand({"nmcli", "-g", field, "device", "show", link}).output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string ProfileOnDisk(const std::string& profileId) {
    const DesktopSandbox& sandbox = DesktopSandbox::Shared();
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.ProfileFolder())) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        // The line feeds on both sides match the whole line, so np-fixed does not find a profile
        // called np-fixed-2.
        if (text.str().find("\nid=" + profileId + "\n") != std::string::npos) return text.str();
    }
    return {};
}

}  // namespace netpages_test
