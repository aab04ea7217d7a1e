/*
 * Turns NmDevice values into the adapter list as XML and into the DHCP details. It makes no bus
 * calls itself; what the kernel knows comes in through the functions of KernelDetails. LeaseOf is
 * the step both answers share: it reduces the DHCP options to a server and two times, where an
 * empty server means no lease. Only the list replaces that empty server with the broadcast address
 * while a device is still asking.
 */
#include "network_manager_answers.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include <pugixml.hpp>

#include "../adapter_answers.h"
#include "../dhcp_lease.h"
#include "service/ipv4.h"
#include "service/xml_text.h"

namespace service::linux_system::managers {

namespace {

struct Lease {
    std::string server;
    std::string obtained;
    std::string expires;
};

// 0 stands for a missing option and also for text that does not begin with a number, since
// from_chars leaves value untouched when it fails.
long long Number(const std::map<std::string, std::string>& options, const char* key) {
    const auto found = options.find(key);
    long long value = 0;
    if (found == options.end()) return 0;
    std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
    return value;
}

// Shown as the DHCP server while the device asks and no server has answered, as the kernel path
// and the simulated machine show it: the page then shows it as automatic.
constexpr const char* kDhcpBroadcast = "255.255.255.255";

Lease LeaseOf(const NmDevice& device) {
    const auto server = device.dhcp.find("dhcp_server_identifier");
    // The server's identifier decides whether there is a lease at all: without it the times are
    // left blank even if the options hold them.
    if (server == device.dhcp.end()) return {};
    const long long expiry = Number(device.dhcp, "expiry");
    const long long leaseTime = Number(device.dhcp, "dhcp_lease_time");
    Lease lease;
    lease.server = server->second;
    // The start is worked out from the end: an expiry of 1700003600 with a lease time of 3600
    // gives 1700000000. Without an expiry both times stay blank but the server is still shown.
    if (expiry > 0) {
        lease.expires = LeaseTimeText(static_cast<time_t>(expiry));
        lease.obtained = LeaseTimeText(static_cast<time_t>(expiry - leaseTime));
    }
    return lease;
}

std::string MaskText(int prefix) {
    // For /24, 0xffffffff shifted by 8 in 64 bits is 0xffffffff00, and the cast keeps 0xffffff00,
    // or 255.255.255.0. min stops a prefix above 32 from making the shift negative.
    return FormatIpv4(prefix <= 0 ? 0 : static_cast<uint32_t>(0xffffffffull << (32 - std::min(prefix, 32))));
}

std::string Joined(const std::vector<std::string>& servers) {
    std::string text;
    for (const std::string& server : servers) text += (text.empty() ? "" : " ") + server;
    return text;
}

}  // namespace

std::string NmStateWord(uint32_t state) {
    // The tests run from the highest state down, so a state between two constants takes the word
    // of its band: 70 and 90 are "Connecting", 110 is "Disconnecting". The ">" for disconnected is
    // strict, which leaves 30 itself "Down". Changing the order would change the words.
    if (state >= kNmDeviceFailed) return "Failed";
    if (state >= kNmDeviceDeactivating) return "Disconnecting";
    if (state >= kNmDeviceActivated) return "Up";
    if (state > kNmDeviceDisconnected) return "Connecting";
    if (state >= kNmDeviceUnavailable) return "Down";
    if (state >= kNmDeviceUnmanaged) return "Unmanaged";
    return "Unknown";
}

std::string NmAdapterConfigAnswer(std::vector<NmDevice> devices, const KernelDetails& kernel) {
    // Without devices the answer is an empty text, not a document with an empty root.
    if (devices.empty()) return {};
    // The page re-reads the list while its first entry has no gateway: routed adapters go first.
    std::stable_sort(devices.begin(), devices.end(), [](const NmDevice& a, const NmDevice& b) {
        // Indexes 2 (no gateway), 5 and 3 (both with one) come out as 3, 5, 2.
        if (a.gateway.empty() != b.gateway.empty()) return !a.gateway.empty();
        return a.index < b.index;
    });
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("AdapterConfigInfo");
    for (const NmDevice& device : devices) {
        Lease lease = LeaseOf(device);
        // Activating or activated (by IPv6 alone), its DHCP client still asking.
        const bool asking = lease.server.empty() && device.profileAutomatic && device.address.empty();
        // A server that is not empty also sets DhcpEnabled to 1 below, while the lease times stay
        // blank.
        if (asking) lease.server = kDhcpBroadcast;
        std::string mac = device.hardwareAddress;
        // The parameter is unsigned char because tolower is undefined for negative values.
        std::transform(mac.begin(), mac.end(), mac.begin(), [](unsigned char c) { return std::tolower(c); });
        if (mac.find_first_not_of("0:") == std::string::npos) mac.clear();  // none (loopback), not one of zeros
        AppendTextElement(root, "Index", std::to_string(device.index));
        AppendTextElement(root, "Name", device.name);
        AppendTextElement(root, "Desc", kernel.description(device));
        AppendTextElement(root, "MAC", mac);
        AppendTextElement(root, "Status", NmStateWord(device.state));
        auto [address, prefix] = kernel.firstIpv4(device);
        if (device.address.empty() || address.empty())
            std::tie(address, prefix) = std::pair(device.address, device.prefix);
        AppendTextElement(root, "IP", address.empty() ? "0.0.0.0" : address);
        // The page tells a missing address by "0.0.0.0"; a missing mask stays blank.
        AppendTextElement(root, "Mask", address.empty() ? "" : MaskText(prefix));
        AppendTextElement(root, "Gateway", device.gateway);
        // The servers fixed in the profile, not device.nameservers, so an adapter that gets its
        // servers just from a lease shows none here.
        AppendTextElement(root, "DNS", Joined(device.fixedNameservers));
        AppendTextElement(root, "DhcpEnabled", lease.server.empty() ? "0" : "1");
        AppendTextElement(root, "DhcpServer", lease.server);
        AppendTextElement(root, "LeaseObtained", lease.obtained);
        AppendTextElement(root, "LeaseExpires", lease.expires);
    }
    return DocumentText(document);
}

std::string NmDhcpAnswer(const NmDevice& device) {
    const Lease lease = LeaseOf(device);
    return DhcpInfoText(lease.server, lease.obtained, lease.expires);
}

}  // namespace service::linux_system::managers
