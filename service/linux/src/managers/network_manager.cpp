/*
 * Builds NmDevice values by walking NetworkManager's objects on the bus. Devices and DeviceNamed
 * find device paths and hand them to Read, which takes the device's properties and follows their
 * paths to the IP4Config, the DHCP4Config and, through the active connection, the stored profile.
 * An empty path or "/" ends a branch of that walk, and the fields behind it keep their defaults. A
 * device is put together from several calls, so it is not one atomic snapshot. Bus errors go up to
 * the caller, except that an unknown device gets its own message and an unreadable speed becomes
 * 0.
 */
#include "network_manager.h"

#include <arpa/inet.h>
#include <net/if.h>

#include "service/command_error.h"

namespace service::linux_system::managers {

namespace {

constexpr const char* kDeviceInterface = "org.freedesktop.NetworkManager.Device";

// "&o" lends a pointer into the variant, so nothing is freed here, and emplace_back copies the
// text before the array can go away.
std::vector<std::string> PathsOf(GVariant* array) {
    std::vector<std::string> paths;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const gchar* path = nullptr;
    while (g_variant_iter_next(&iter, "&o", &path)) paths.emplace_back(path);
    return paths;
}

// ipv4.dns: addresses as 32-bit numbers in network order.
std::vector<std::string> DnsNumbersOf(GVariant* array) {
    std::vector<std::string> servers;
    // A profile without the key arrives here as null. The type is checked because iterating with
    // "u" needs elements of exactly that type.
    if (!array || !g_variant_is_of_type(array, G_VARIANT_TYPE("au"))) return servers;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    guint32 number = 0;
    while (g_variant_iter_next(&iter, "u", &number)) {
        char text[INET_ADDRSTRLEN] = {};
        in_addr address{number};
        inet_ntop(AF_INET, &address, text, sizeof text);
        servers.emplace_back(text);
    }
    return servers;
}

}  // namespace

bool IsNoObject(const std::string& path) { return path.empty() || path == "/"; }

bool IsWired(const NmDevice& device) { return device.type == kNmDeviceEthernet || device.type == kNmDeviceVeth; }

BusObject NetworkManager::Object(const std::string& path, const char* interface) {
    return {kNetworkManagerName, path, interface, "NetworkManager"};
}

std::vector<NmDevice> NetworkManager::Devices() {
    Variant reply = m_bus.Call(Object("/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager"),
                               "GetDevices", nullptr);
    // A D-Bus reply is a tuple, and child 0 is the array itself. The child comes as a new
    // reference, which Own takes over.
    Variant paths = Own(g_variant_get_child_value(reply.get(), 0));
    std::vector<NmDevice> devices;
    for (const std::string& path : PathsOf(paths.get())) {
        NmDevice device = Read(path);
        // Type and state are known only after Read, so devices dropped here have been read in full
        // too.
        if ((IsWired(device) || device.type == kNmDeviceWifi) && device.state != kNmDeviceUnmanaged)
            devices.push_back(std::move(device));
    }
    return devices;
}

NmDevice NetworkManager::DeviceNamed(const std::string& name) {
    // Serves two cases: NetworkManager does not know the name, or it knows it but the device is
    // unmanaged or neither wired nor wifi. The caller sees the same error for both.
    const std::string unknown = "NetworkManager manages no network adapter named \"" + name + "\"";
    std::string path;
    try {
        Variant reply = m_bus.Call(Object("/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager"),
                                   "GetDeviceByIpIface", g_variant_new("(s)", name.c_str()));
        const gchar* found = nullptr;
        g_variant_get(reply.get(), "(&o)", &found);
        // found points into reply, which ends with the try block, so the path is copied out here.
        path = found;
    } catch (const BusError& error) {
        // Other bus errors pass on unchanged, so that a failing bus is not reported as a missing
        // adapter.
        if (error.ErrorName() != kNmUnknownDeviceError) throw;
        throw CommandError(unknown);
    }
    NmDevice device = Read(path);
    if ((!IsWired(device) && device.type != kNmDeviceWifi) || device.state == kNmDeviceUnmanaged) throw CommandError(unknown);
    return device;
}

NmDevice NetworkManager::Read(const std::string& path) {
    Variant properties = m_bus.Properties(Object(path, kDeviceInterface));
    NmDevice device;
    device.path = path;
    device.name = StringEntry(properties.get(), "Interface");
    // 0 when the kernel has no interface of that name, for example one removed since the
    // properties were read.
    device.index = static_cast<int>(if_nametoindex(device.name.c_str()));
    device.type = Uint32Entry(properties.get(), "DeviceType");
    device.state = Uint32Entry(properties.get(), "State");
    device.hardwareAddress = StringEntry(properties.get(), "HwAddress");
    device.driver = StringEntry(properties.get(), "Driver");
    device.activeConnection = StringEntry(properties.get(), "ActiveConnection");
    const std::string ip4 = StringEntry(properties.get(), "Ip4Config");
    // An unmanaged device keeps its address, gateway and servers empty even when it names an
    // IP4Config.
    if (!IsNoObject(ip4) && device.state != kNmDeviceUnmanaged) ReadIp4(device, ip4);
    const std::string dhcp = StringEntry(properties.get(), "Dhcp4Config");
    if (!IsNoObject(dhcp)) {
        Variant options = m_bus.Property(Object(dhcp, "org.freedesktop.NetworkManager.DHCP4Config"), "Options");
        GVariantIter iter;
        g_variant_iter_init(&iter, options.get());
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
            // Options that are not strings are skipped. Numbers such as expiry are kept as text
            // and parsed by the code that builds the answers.
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) device.dhcp[key] = g_variant_get_string(value, nullptr);
            // "{&sv}" lends the key but hands over a reference to the value, which has to be
            // dropped on each turn.
            g_variant_unref(value);
        }
    }
    // Without an active connection profile stays empty, which NetworkManagerChanges takes as a
    // device that has no profile in use.
    if (!IsNoObject(device.activeConnection)) ReadProfileIpv4(device);
    return device;
}

void NetworkManager::ReadIp4(NmDevice& device, const std::string& path) {
    Variant ip4 = m_bus.Properties(Object(path, "org.freedesktop.NetworkManager.IP4Config"));
    Variant addresses = Entry(ip4.get(), "AddressData");
    if (addresses && g_variant_n_children(addresses.get()) > 0) {
        Variant first = Own(g_variant_get_child_value(addresses.get(), 0));
        device.address = StringEntry(first.get(), "address");
        device.prefix = static_cast<int>(Uint32Entry(first.get(), "prefix"));
    }
    device.gateway = StringEntry(ip4.get(), "Gateway");
    Variant servers = Entry(ip4.get(), "NameserverData");
    // The address and gateway read above are kept when the server list is missing.
    if (!servers) return;
    for (size_t i = 0; i < g_variant_n_children(servers.get()); ++i) {
        Variant server = Own(g_variant_get_child_value(servers.get(), i));
        device.nameservers.push_back(StringEntry(server.get(), "address"));
    }
}

void NetworkManager::ReadProfileIpv4(NmDevice& device) {
    Variant profile =
        m_bus.Property(Object(device.activeConnection, "org.freedesktop.NetworkManager.Connection.Active"), "Connection");
    // The active connection is a passing object; its Connection property leads to the stored
    // profile, whose path is the one that changes are written to.
    device.profile = g_variant_get_string(profile.get(), nullptr);
    if (IsNoObject(device.profile)) return;
    Variant reply = m_bus.Call(Object(device.profile, "org.freedesktop.NetworkManager.Settings.Connection"),
                               "GetSettings", nullptr);
    Variant settings = Own(g_variant_get_child_value(reply.get(), 0));
    Variant ipv4 = Variant(g_variant_lookup_value(settings.get(), "ipv4", G_VARIANT_TYPE("a{sv}")));
    // A profile without an ipv4 group counts as not automatic and has no fixed servers.
    if (!ipv4) return;
    // The temporary from Entry lives until the end of this statement, so the raw pointer stays
    // valid during the call.
    device.fixedNameservers = DnsNumbersOf(Entry(ipv4.get(), "dns").get());
    device.profileAutomatic = StringEntry(ipv4.get(), "method") == "auto";
}

uint64_t NetworkManager::SpeedBitsPerSecond(const NmDevice& device) {
    try {
        if (IsWired(device)) {
            Variant speed = m_bus.Property(Object(device.path, "org.freedesktop.NetworkManager.Device.Wired"), "Speed");
            // Widened before the multiplication: 10000 Mb/s is 10,000,000,000 bits per second,
            // more than 32 bits hold.
            return static_cast<uint64_t>(g_variant_get_uint32(speed.get())) * 1000000;  // Mb/s
        }
        Variant rate = m_bus.Property(Object(device.path, "org.freedesktop.NetworkManager.Device.Wireless"), "Bitrate");
        return static_cast<uint64_t>(g_variant_get_uint32(rate.get())) * 1000;  // kb/s
    } catch (const CommandError&) {
        return 0;
    }
}

std::vector<std::string> NetworkManager::GlobalNameservers() {
    Variant entries = m_bus.Property(
        Object("/org/freedesktop/NetworkManager/DnsManager", "org.freedesktop.NetworkManager.DnsManager"), "Configuration");
    std::vector<std::string> servers;
    for (size_t i = 0; i < g_variant_n_children(entries.get()); ++i) {
        Variant entry = Own(g_variant_get_child_value(entries.get(), i));
        // The entries are flattened in the order they come, so their priority order carries over
        // to the result.
        for (std::string& server : Strings(Entry(entry.get(), "nameservers").get())) servers.push_back(std::move(server));
    }
    return servers;
}

}  // namespace service::linux_system::managers
