// netpages-dhcp-hook: the program the backend's dhclient runs on every lease event (its -sf
// script). It sets what the lease says through rtnetlink -- the address with the lease's
// lifetime, the default route through the lease's router -- and nothing else: no shell runs, the
// interface name stays data, and the system resolver's file is left to the backend. dhclient hands
// the event over in environment variables (reason, interface, new_* and old_*).
#include <arpa/inet.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kernel_network.h"

namespace {

using service::netconfig::BroadcastOf;
using service::netconfig::DefaultRouteEntry;
using service::netconfig::Ipv4Entry;
using service::netconfig::KernelNetwork;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::optional<uint32_t> AddressVariable(const char* name) {
    in_addr address{};
    if (inet_pton(AF_INET, Variable(name).c_str(), &address) != 1) return std::nullopt;
    return ntohl(address.s_addr);
}

uint32_t RequiredAddress(const char* name) {
    const auto address = AddressVariable(name);
    if (!address) throw std::runtime_error(std::string(name) + " is not an IPv4 address");
    return *address;
}

std::optional<uint32_t> FirstRouter() {
    std::istringstream routers(Variable("new_routers"));
    std::string first;
    in_addr address{};
    if (!(routers >> first) || inet_pton(AF_INET, first.c_str(), &address) != 1) return std::nullopt;
    return ntohl(address.s_addr);
}

int InterfaceIndex(KernelNetwork& kernel) {
    const auto index = kernel.LinkIndex(Variable("interface"));
    if (!index) throw std::runtime_error("no interface \"" + Variable("interface") + "\"");
    return *index;
}

void RemoveAddress(KernelNetwork& kernel, int index, uint32_t address) {
    for (const Ipv4Entry& entry : kernel.Ipv4Addresses())
        if (entry.index == index && entry.address == address) kernel.DeleteAddress(entry);
}

// The router of the lease becomes the adapter's one default route; an unchanged one is left be.
void SetDefaultRoute(KernelNetwork& kernel, int index, uint32_t router) {
    bool present = false;
    for (const DefaultRouteEntry& route : kernel.Ipv4DefaultRoutes()) {
        if (route.index != index) continue;
        if (route.gateway == router) present = true;
        else kernel.DeleteDefaultRoute(route);
    }
    if (!present) kernel.AddDefaultRoute({index, router, 0, 0});
}

void Bind(KernelNetwork& kernel) {
    const int index = InterfaceIndex(kernel);
    const uint32_t address = RequiredAddress("new_ip_address");
    const int prefix = std::popcount(RequiredAddress("new_subnet_mask"));
    if (const auto old = AddressVariable("old_ip_address"); old && *old != address) RemoveAddress(kernel, index, *old);
    const uint32_t lifetime = static_cast<uint32_t>(std::strtoul(Variable("new_dhcp_lease_time").c_str(), nullptr, 10));
    Ipv4Entry entry{index, address, prefix, AddressVariable("new_broadcast_address").value_or(BroadcastOf(address, prefix)),
                    lifetime, lifetime};
    if (lifetime == 0) entry.validSeconds = entry.preferredSeconds = std::nullopt;  // an infinite lease
    kernel.AddAddress(entry, true);
    if (const auto router = FirstRouter()) SetDefaultRoute(kernel, index, *router);
}

void Unbind(KernelNetwork& kernel) {
    if (const auto old = AddressVariable("old_ip_address")) RemoveAddress(kernel, InterfaceIndex(kernel), *old);
}

int Handle(const std::string& reason) {
    KernelNetwork kernel;
    if (reason == "PREINIT") {
        kernel.SetLinkUp(InterfaceIndex(kernel));
    } else if (reason == "BOUND" || reason == "RENEW" || reason == "REBIND" || reason == "REBOOT") {
        Bind(kernel);
    } else if (reason == "EXPIRE" || reason == "FAIL" || reason == "RELEASE" || reason == "STOP") {
        Unbind(kernel);
    } else if (reason == "TIMEOUT") {
        return 1;  // an old lease is not tried without an answer from its server
    }
    return 0;
}

}  // namespace

int main() {
    const std::string reason = Variable("reason");
    try {
        return Handle(reason);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "netpages-dhcp-hook: %s: %s\n", reason.c_str(), error.what());
        return 1;
    }
}
