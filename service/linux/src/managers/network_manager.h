// NetworkManager over its D-Bus API: the devices the adapter list shows, with their addresses,
// leases and name servers, and the profiles (connections) that configure them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bus_connection.h"

namespace service::linux_system::managers {

inline constexpr const char* kNetworkManagerName = "org.freedesktop.NetworkManager";

// NM_DEVICE_STATE_* values the backend looks at.
enum NmDeviceState : uint32_t {
    kNmDeviceUnmanaged = 10,
    kNmDeviceUnavailable = 20,
    kNmDeviceDisconnected = 30,
    kNmDeviceIpConfig = 70,  // asking for its addresses (a DHCP client waiting for a server)
    kNmDeviceActivated = 100,
    kNmDeviceDeactivating = 110,
    kNmDeviceFailed = 120,
};
inline constexpr uint32_t kNmDeviceEthernet = 1;
inline constexpr uint32_t kNmDeviceWifi = 2;
inline constexpr uint32_t kNmDeviceVeth = 20;  // an ethernet device to NetworkManager

struct NmDevice {
    std::string path;
    std::string name;
    int index = 0;
    uint32_t type = 0;
    uint32_t state = 0;
    std::string hardwareAddress;
    std::string driver;
    std::string address;  // first IPv4 address of its IP4Config, "" without one
    int prefix = 0;
    std::string gateway;
    std::vector<std::string> nameservers;         // every IPv4 server it uses (lease or fixed)
    std::map<std::string, std::string> dhcp;      // DHCP4Config options, empty without a lease
    std::string activeConnection;                 // object paths, "" (or "/") without
    std::string profile;
    std::vector<std::string> fixedNameservers;    // the profile's own ipv4.dns
    bool profileAutomatic = false;                // the active profile's ipv4.method is auto
};

class NetworkManager {
public:
    explicit NetworkManager(BusConnection& bus) : m_bus(bus) {}

    // Wired and wifi devices that NetworkManager manages, in its order.
    std::vector<NmDevice> Devices();
    // The device of that interface name; throws CommandError when NetworkManager has none.
    NmDevice DeviceNamed(const std::string& name);
    // The link speed in bits per second, 0 when unknown.
    uint64_t SpeedBitsPerSecond(const NmDevice& device);
    // The name servers of the machine as NetworkManager configures them, in priority order.
    std::vector<std::string> GlobalNameservers();

    BusConnection& Bus() { return m_bus; }
    static BusObject Object(const std::string& path, const char* interface);

private:
    NmDevice Read(const std::string& path);
    void ReadIp4(NmDevice& device, const std::string& path);
    void ReadProfileIpv4(NmDevice& device);

    BusConnection& m_bus;
};

// An NM path that names no object ("" or "/").
bool IsNoObject(const std::string& path);
// Ethernet, and veth (which NetworkManager handles as ethernet).
bool IsWired(const NmDevice& device);

}  // namespace service::linux_system::managers
