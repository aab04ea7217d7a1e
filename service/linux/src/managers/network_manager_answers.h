// The network configuration queries answered from NetworkManager's devices.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "network_manager.h"

namespace service::linux_system::managers {

// What the kernel adds: a description per interface index, the connection's age in seconds.
struct KernelDetails {
    std::function<std::string(const NmDevice&)> description;
    std::function<uint32_t(const NmDevice&)> connectionSeconds;
};

// GETADAPTERCONFIGINFO: devices with a gateway first, then the others, each by index.
std::string NmAdapterConfigAnswer(std::vector<NmDevice> devices, const KernelDetails& kernel);
// GETDHCPINFO from the device's DHCP4Config: obtained = expiry - lease time.
std::string NmDhcpAnswer(const NmDevice& device);
// The state word the adapter list shows for an NM device state.
std::string NmStateWord(uint32_t state);

}  // namespace service::linux_system::managers
