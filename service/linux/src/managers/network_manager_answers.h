// The network configuration queries answered from NetworkManager's devices.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "network_manager.h"

namespace service::linux_system::managers {

// What the kernel adds: a description per interface index, the connection's age in seconds, and
// the link's first IPv4 address ("address/prefix"; "" without one), which the profile's first
// address becomes (NetworkManager's IP4Config does not keep that order).
struct KernelDetails {
    std::function<std::string(const NmDevice&)> description;
    std::function<uint32_t(const NmDevice&)> connectionSeconds;
    std::function<std::pair<std::string, int>(const NmDevice&)> firstIpv4;
};

// GETADAPTERCONFIGINFO: devices with a gateway first, then the others, each by index.
std::string NmAdapterConfigAnswer(std::vector<NmDevice> devices, const KernelDetails& kernel);
// GETDHCPINFO from the device's DHCP4Config: obtained = expiry - lease time.
std::string NmDhcpAnswer(const NmDevice& device);
// The state word the adapter list shows for an NM device state.
std::string NmStateWord(uint32_t state);

}  // namespace service::linux_system::managers
