/*
 * Changes an adapter's IPv4 setup by rewriting the ipv4 group of its NetworkManager profile and
 * activating it, and undoes both when a step fails. EnableDhcp applies at once; a fixed address
 * needs StoreFixed first and then ApplyStored. Both end in Apply, which works under a checkpoint:
 * its own, destroyed on success, or the one from ArmRollback, which stays until ConfirmChange or
 * RevertChange. m_stored and m_armed carry state from one command to the next, so the commands of
 * one change must reach the same object.
 */
#include "network_manager_changes.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <set>
#include <thread>

#include "service/command_error.h"
#include "service/ipv4.h"
#include "service/rollback_params.h"

namespace service::linux_system::managers {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kManagerPath = "/org/freedesktop/NetworkManager";
constexpr const char* kManagerInterface = "org.freedesktop.NetworkManager";
constexpr const char* kProfileInterface = "org.freedesktop.NetworkManager.Settings.Connection";
// States of an active connection, a different scale from the device states in NmDeviceState, where
// activated is 100.
constexpr uint32_t kActiveActivated = 2;
constexpr uint32_t kActiveDeactivated = 4;
// Checkpoint flag: a profile made after it goes again on a rollback.
constexpr uint32_t kCheckpointDeleteNewConnections = 0x2;

// The ipv4 keys a change sets; the profile's other ipv4 settings (routes, search domains) stay.
// "addresses" must go: NetworkManager ignores address-data and gateway when it is sent.
const std::set<std::string> kReplacedIpv4Keys = {"method", "addresses", "address-data",    "gateway",
                                                 "dns",    "dns-data",  "ignore-auto-dns", "dhcp-timeout"};
// NetworkManager's "infinity" for ipv4.dhcp-timeout: the client keeps asking, as dhclient does.
constexpr int32_t kDhcpAskForever = 2147483647;

std::string Text(uint32_t address) { return FormatIpv4(address); }

// An empty list still gives a valid empty array, so sending it clears the servers the profile had.
// The result is a floating reference, which the builder it is added to takes over.
GVariant* DnsVariant(const std::vector<uint32_t>& servers) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("au"));
    // The servers are held in host order here, while ipv4.dns wants network order; DnsNumbersOf
    // reads them back without a swap for the same reason.
    for (uint32_t server : servers) g_variant_builder_add(&builder, "u", htonl(server));
    return g_variant_builder_end(&builder);
}

// The fixed address first, then the profile's former addresses (address-data, null when it had
// none) but the one it replaces, each as the profile held it.
GVariant* AddressDataVariant(uint32_t ip, uint32_t mask, uint32_t replaced, GVariant* former) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("aa{sv}"));
    GVariantBuilder entry;
    g_variant_builder_init(&entry, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&entry, "{sv}", "address", g_variant_new_string(Text(ip).c_str()));
    g_variant_builder_add(&entry, "{sv}", "prefix", g_variant_new_uint32(static_cast<uint32_t>(std::popcount(mask))));
    g_variant_builder_add_value(&list, g_variant_builder_end(&entry));
    if (former && g_variant_is_of_type(former, G_VARIANT_TYPE("aa{sv}"))) {
        GVariantIter addresses;
        g_variant_iter_init(&addresses, former);
        while (GVariant* address = g_variant_iter_next_value(&addresses)) {
            const gchar* text = nullptr;
            const bool named = g_variant_lookup(address, "address", "&s", &text);
            // The new address is skipped because it already leads the list, so it is not entered
            // twice. A replaced address of 0 means that none is replaced, and entries without a
            // textual address are left out.
            if (named && text != Text(ip) && (!replaced || text != Text(replaced)))
                g_variant_builder_add_value(&list, address);
            g_variant_unref(address);
        }
    }
    return g_variant_builder_end(&list);
}

// Writes the changed keys into an ipv4 group from which WithIpv4 has left out the old ones. A key
// of kReplacedIpv4Keys that is not added here is therefore gone from the profile, such as the
// gateway after a switch to DHCP.
template <class Change>
void AddIpv4(GVariantBuilder& ipv4, const Change& change, GVariant* formerAddresses) {
    if (!change.manual) {
        g_variant_builder_add(&ipv4, "{sv}", "method", g_variant_new_string("auto"));
        // With servers given, those of the lease are ignored instead of mixed in; with an empty
        // list the lease supplies them.
        g_variant_builder_add(&ipv4, "{sv}", "ignore-auto-dns", g_variant_new_boolean(!change.fixed.dns.empty()));
        // Switching to DHCP drops the profile's fixed addresses, so formerAddresses plays no part
        // in this branch. An empty array has no element to take its type from, hence the explicit
        // one.
        g_variant_builder_add(&ipv4, "{sv}", "address-data", g_variant_new_array(G_VARIANT_TYPE("a{sv}"), nullptr, 0));
        g_variant_builder_add(&ipv4, "{sv}", "dhcp-timeout", g_variant_new_int32(kDhcpAskForever));
    } else {
        g_variant_builder_add(&ipv4, "{sv}", "method", g_variant_new_string("manual"));
        g_variant_builder_add(&ipv4, "{sv}", "address-data",
                              AddressDataVariant(change.fixed.ip, change.fixed.mask, change.replaced, formerAddresses));
        // A gateway of 0 means none, and the key is then left out instead of being sent as
        // 0.0.0.0.
        if (change.fixed.gateway)
            g_variant_builder_add(&ipv4, "{sv}", "gateway", g_variant_new_string(Text(change.fixed.gateway).c_str()));
    }
    g_variant_builder_add(&ipv4, "{sv}", "dns", DnsVariant(change.fixed.dns));
}

// The profile's settings with its ipv4 group changed.
template <class Change>
GVariant* WithIpv4(GVariant* settings, const Change& change) {
    // Update replaces the whole profile, so the groups and keys that do not change have to be
    // copied along or they would be lost.
    GVariantBuilder groups;
    g_variant_builder_init(&groups, G_VARIANT_TYPE("a{sa{sv}}"));
    GVariantIter iter;
    g_variant_iter_init(&iter, settings);
    const gchar* group = nullptr;
    GVariant* values = nullptr;
    bool hadIpv4 = false;
    // The group's name is lent, but values comes with a reference of its own, released at the end
    // of the turn.
    while (g_variant_iter_next(&iter, "{&s@a{sv}}", &group, &values)) {
        if (std::string(group) != "ipv4") {
            g_variant_builder_add(&groups, "{s@a{sv}}", group, values);
        } else {
            hadIpv4 = true;
            GVariantBuilder ipv4;
            g_variant_builder_init(&ipv4, G_VARIANT_TYPE("a{sv}"));
            GVariantIter keys;
            g_variant_iter_init(&keys, values);
            const gchar* key = nullptr;
            GVariant* value = nullptr;
            while (g_variant_iter_next(&keys, "{&sv}", &key, &value)) {
                if (!kReplacedIpv4Keys.count(key)) g_variant_builder_add(&ipv4, "{sv}", key, value);
                g_variant_unref(value);
            }
            // Null when the profile has no address-data of this type; AddressDataVariant then
            // lists the new address alone.
            GVariant* formerAddresses = g_variant_lookup_value(values, "address-data", G_VARIANT_TYPE("aa{sv}"));
            AddIpv4(ipv4, change, formerAddresses);
            if (formerAddresses) g_variant_unref(formerAddresses);
            // Without "@" in the format, g_variant_builder_add takes the address of the inner
            // builder and ends it itself, so ipv4 must not be ended separately.
            g_variant_builder_add(&groups, "{sa{sv}}", "ipv4", &ipv4);
        }
        g_variant_unref(values);
    }
    // A profile that has no ipv4 group gets one here; otherwise the change would be lost without
    // an error.
    if (!hadIpv4) {
        GVariantBuilder ipv4;
        g_variant_builder_init(&ipv4, G_VARIANT_TYPE("a{sv}"));
        AddIpv4(ipv4, change, nullptr);
        g_variant_builder_add(&groups, "{sa{sv}}", "ipv4", &ipv4);
    }
    return g_variant_builder_end(&groups);
}

// A new ethernet profile bound to the device's interface.
GVariant* NewProfile(const NmDevice& device) {
    // Carries no ipv4 group on purpose of order: Apply reads the new profile back, and WithIpv4
    // then adds the group with the change.
    GVariantBuilder connection;
    g_variant_builder_init(&connection, G_VARIANT_TYPE("a{sv}"));
    gchar* uuid = g_uuid_string_random();
    g_variant_builder_add(&connection, "{sv}", "id", g_variant_new_string(device.name.c_str()));
    g_variant_builder_add(&connection, "{sv}", "uuid", g_variant_new_string(uuid));
    g_variant_builder_add(&connection, "{sv}", "type", g_variant_new_string("802-3-ethernet"));
    g_variant_builder_add(&connection, "{sv}", "interface-name", g_variant_new_string(device.name.c_str()));
    // g_variant_new_string has copied the text by now, so the uuid can be freed.
    g_free(uuid);
    GVariantBuilder groups;
    g_variant_builder_init(&groups, G_VARIANT_TYPE("a{sa{sv}}"));
    g_variant_builder_add(&groups, "{sa{sv}}", "connection", &connection);
    // The type set above names this group. It is sent empty, which leaves its settings at their
    // defaults.
    g_variant_builder_add(&groups, "{s@a{sv}}", "802-3-ethernet", g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    return g_variant_builder_end(&groups);
}

std::vector<std::string> PathList(GVariant* value) {
    std::vector<std::string> paths;
    GVariantIter iter;
    g_variant_iter_init(&iter, value);
    const gchar* path = nullptr;
    while (g_variant_iter_next(&iter, "&o", &path)) paths.emplace_back(path);
    return paths;
}

// The path is copied into the returned string, so callers can pass a reply that lives just until
// the end of their statement.
std::string PathOf(GVariant* reply) {
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    return path;
}

}  // namespace

void NetworkManagerChanges::EnableDhcp(const DhcpRequest& request) {
    Ipv4Change change;
    change.fixed.dns = request.dns;
    Apply(m_manager.DeviceNamed(request.adapter), change);
}

void NetworkManagerChanges::StoreFixed(const netconfig::AdapterSettings& settings) {
    const Fixed fixed = ReadFixedSettings(settings);
    // The device itself is not needed: the call is made for its exception, which refuses an
    // unknown adapter before anything is stored.
    m_manager.DeviceNamed(settings.adapter);
    // An address in use on another adapter is refused here, before the change starts. The
    // comparison is with the first IPv4 address NetworkManager lists for that device.
    for (const NmDevice& other : m_manager.Devices())
        if (other.name != settings.adapter && other.address == Text(fixed.ip))
            throw CommandError("the address " + settings.ip + " is held by the adapter \"" + other.name + "\"");
    // Nothing is sent to NetworkManager yet. Storing again for the same adapter replaces what was
    // stored before.
    m_stored[settings.adapter] = fixed;
}

void NetworkManagerChanges::ApplyStored(const netconfig::AdapterSettings& previous) {
    const auto stored = m_stored.find(previous.adapter);
    if (stored == m_stored.end())
        throw CommandError("no fixed configuration is stored for the adapter \"" + previous.adapter + "\"");
    // 0 stands for no replaced address, in which case AddressDataVariant keeps the profile's other
    // addresses.
    Ipv4Change change{true, stored->second, ReadReplacedAddress(previous).value_or(0)};
    const std::vector<uint32_t> dns = ReadDnsList(previous.dns);
    // Servers that come with this call win over the stored ones; an empty list leaves the stored
    // ones in place.
    if (!dns.empty()) change.fixed.dns = dns;
    Apply(m_manager.DeviceNamed(previous.adapter), change);
    // Reached only when Apply did not throw, so after a failure the configuration is still stored
    // and ApplyStored can be called again.
    m_stored.erase(previous.adapter);
}

void NetworkManagerChanges::Apply(const NmDevice& device, const Ipv4Change& change) {
    BusConnection& bus = m_manager.Bus();
    const BusObject manager = NetworkManager::Object(kManagerPath, kManagerInterface);
    // An armed rollback of the device guards the change, and stays for the person's answer.
    const bool armed = m_armed && m_armed->device == device.path;
    // Has to come before ProfileOf, which may add a profile: the checkpoint's flag removes that
    // profile on a rollback only if it was made later. An empty string means that NetworkManager
    // refused the checkpoint and a failure is undone by hand.
    const std::string checkpoint = armed ? m_armed->checkpoint : CreateCheckpoint(device);
    std::string profile;
    // Stays null until Update has succeeded, which is how the handler below knows whether there
    // are profile settings to put back.
    Variant before;
    try {
        profile = ProfileOf(device);
        const BusObject profileObject = NetworkManager::Object(profile, kProfileInterface);
        Variant reply = bus.Call(profileObject, "GetSettings", nullptr);
        Variant original = Own(g_variant_get_child_value(reply.get(), 0));
        bus.Call(profileObject, "Update", g_variant_new("(@a{sa{sv}})", WithIpv4(original.get(), change)));
        before = std::move(original);
        // Update changes the stored profile, not the running device; the activation puts the new
        // settings to work.
        ActivateAndWait(device, profile, !change.manual);
    } catch (const CommandError& error) {
        std::string undone = "nothing was changed";
        try {
            // The rollback below uses up the armed checkpoint, so it is forgotten first, even if a
            // later call fails. ConfirmChange and RevertChange then have nothing to do.
            if (armed) m_armed.reset();
            // A profile that was not active is not in a checkpoint: its settings go back by hand.
            if (before)
                bus.Call(NetworkManager::Object(profile, kProfileInterface), "Update",
                         g_variant_new("(@a{sa{sv}})", before.get()));
            // Runs after the old settings are back in the profile, because the way without a
            // checkpoint activates whatever the profile holds at that moment.
            if (!checkpoint.empty()) RollBack(checkpoint);
            else if (before) RestoreWithoutCheckpoint(device);
            if (before) undone = "the change was rolled back";
        } catch (const CommandError& rollback) {
            undone = "rolling it back failed too: " + std::string(rollback.what());
        }
        // The first failure leads the message and the outcome of the undoing follows it, so a
        // failed rollback does not hide its cause.
        throw CommandError(std::string(error.what()) + "; " + undone);
    }
    if (armed) {
        // Kept for RevertChange, which sends these settings back itself. For a profile that was
        // active before the change, the checkpoint alone is enough and both fields stay empty.
        if (IsNoObject(device.profile)) {
            m_armed->profile = profile;
            m_armed->profileBefore = std::move(before);
        }
        return;
    }
    try {
        if (!checkpoint.empty()) bus.Call(manager, "CheckpointDestroy", g_variant_new("(o)", checkpoint.c_str()));
    } catch (const CommandError&) {
        // The change is in place; NetworkManager drops the checkpoint itself after its time.
    }
}

void NetworkManagerChanges::RollBack(const std::string& checkpoint) {
    m_manager.Bus().Call(NetworkManager::Object(kManagerPath, kManagerInterface), "CheckpointRollback",
                         g_variant_new("(o)", checkpoint.c_str()));
}

std::string NetworkManagerChanges::ArmRollback(const std::string& adapter, int64_t seconds) {
    // There is one slot for an armed rollback, whichever adapter it is for, so a second one is
    // refused instead of overwriting the first checkpoint's path.
    if (m_armed) throw CommandError("another change waits to be kept or reverted");
    const NmDevice device = m_manager.DeviceNamed(adapter);
    // The change's activation may take its whole limit before the question starts.
    const auto rollbackSeconds = static_cast<uint32_t>(seconds + m_activationLimit.count() / 1000);
    try {
        // The vector that holds the path pointer lives until the end of this statement, and
        // g_variant_new_objv has copied the path by then.
        const std::string checkpoint =
            PathOf(m_manager.Bus()
                       .Call(NetworkManager::Object(kManagerPath, kManagerInterface), "CheckpointCreate",
                             g_variant_new("(@aouu)",
                                           g_variant_new_objv(std::vector<const gchar*>{device.path.c_str()}.data(), 1),
                                           rollbackSeconds, kCheckpointDeleteNewConnections))
                       .get());
        // The two empty fields are the profile and its former settings, which Apply fills in when
        // it changes a profile that was not active.
        m_armed = ArmedRollback{checkpoint, device.path, {}, {}};
        return {};
    } catch (const NotAuthorized& refusal) {
        // A refusal is returned as an answer, not thrown, and leaves m_armed empty. A change that
        // follows then tries for a checkpoint of its own in Apply. Other bus errors are thrown.
        return NotArmedAnswer("NetworkManager does not let this user make checkpoints (" + std::string(refusal.what()) + ")");
    }
}

void NetworkManagerChanges::ExtendRollback(int64_t seconds) {
    if (!m_armed) throw CommandError("no rollback is armed");
    // The time counts from now and replaces the old timeout, without the activation limit that
    // ArmRollback adds. With a limit of 90 s and 60 s asked for, arming sends 150 and extending
    // sends 60.
    m_manager.Bus().Call(NetworkManager::Object(kManagerPath, kManagerInterface), "CheckpointAdjustRollbackTimeout",
                         g_variant_new("(ou)", m_armed->checkpoint.c_str(), static_cast<uint32_t>(seconds)));
}

void NetworkManagerChanges::ConfirmChange() {
    if (!m_armed) return;
    // Moved out and cleared before the call, so that a failing CheckpointDestroy does not leave a
    // rollback armed that would block the next ArmRollback.
    const ArmedRollback armed = std::move(*m_armed);
    m_armed.reset();
    m_manager.Bus().Call(NetworkManager::Object(kManagerPath, kManagerInterface), "CheckpointDestroy",
                         g_variant_new("(o)", armed.checkpoint.c_str()));
}

void NetworkManagerChanges::RevertChange() {
    if (!m_armed) return;
    ArmedRollback armed = std::move(*m_armed);
    m_armed.reset();
    // Must come before RollBack: a profile that Apply had added disappears in the rollback, and an
    // Update after that would find no object.
    if (armed.profileBefore)
        m_manager.Bus().Call(NetworkManager::Object(armed.profile, kProfileInterface), "Update",
                             g_variant_new("(@a{sa{sv}})", armed.profileBefore.get()));
    RollBack(armed.checkpoint);
}

// The timeout is the activation limit plus 30 seconds, 120 s for a limit of 90 s, so
// NetworkManager does not roll back while ActivateAndWait may still be waiting.
std::string NetworkManagerChanges::CreateCheckpoint(const NmDevice& device) {
    // NetworkManager rolls back by itself when we die before destroying the checkpoint.
    const uint32_t selfRollbackSeconds = static_cast<uint32_t>(m_activationLimit.count() / 1000) + 30;
    try {
        return PathOf(m_manager.Bus()
                          .Call(NetworkManager::Object(kManagerPath, kManagerInterface), "CheckpointCreate",
                                g_variant_new("(@aouu)",
                                              g_variant_new_objv(std::vector<const gchar*>{device.path.c_str()}.data(), 1),
                                              selfRollbackSeconds, kCheckpointDeleteNewConnections))
                          .get());
    } catch (const NotAuthorized&) {
        // Debian's policy lets local users of sudo or netdev change system profiles but wants an
        // administrator for checkpoints: such a change is undone by hand when it fails.
        return {};
    }
}

// device was read before the change, so its profile is the one that was active then. A device that
// had none is disconnected, which ends the activation made for the change.
void NetworkManagerChanges::RestoreWithoutCheckpoint(const NmDevice& device) {
    BusConnection& bus = m_manager.Bus();
    if (IsNoObject(device.profile)) {
        bus.Call(NetworkManager::Object(device.path, "org.freedesktop.NetworkManager.Device"), "Disconnect", nullptr);
        return;
    }
    // Apply has already put the old settings back in the profile, so activating it again restores
    // the former addressing. "/" names no specific object and leaves that choice to
    // NetworkManager.
    bus.Call(NetworkManager::Object(kManagerPath, kManagerInterface), "ActivateConnection",
             g_variant_new("(ooo)", device.profile.c_str(), device.path.c_str(), "/"));
}

// Takes the active profile, else the first one NetworkManager offers for the device, else a new
// one. The change thus goes into an existing profile where there is one.
std::string NetworkManagerChanges::ProfileOf(const NmDevice& device) {
    BusConnection& bus = m_manager.Bus();
    if (!IsNoObject(device.profile)) return device.profile;
    Variant available =
        bus.Property(NetworkManager::Object(device.path, "org.freedesktop.NetworkManager.Device"), "AvailableConnections");
    const std::vector<std::string> profiles = PathList(available.get());
    if (!profiles.empty()) return profiles.front();
    // A new profile can be made up for a wired device from its interface name alone; a wifi
    // profile would need a network to join, so this is an error.
    if (!IsWired(device))
        throw CommandError("the adapter \"" + device.name + "\" has no NetworkManager profile; connect it to a network first");
    return PathOf(bus.Call(NetworkManager::Object("/org/freedesktop/NetworkManager/Settings",
                                                  "org.freedesktop.NetworkManager.Settings"),
                           "AddConnection", g_variant_new("(@a{sa{sv}})", NewProfile(device)))
                      .get());
}

// Returns once the connection is activated, or for DHCP once the lease wait is over and the device
// is still asking for an address. It throws when the activation fails or the limit passes, and
// Apply then undoes the change.
void NetworkManagerChanges::ActivateAndWait(const NmDevice& device, const std::string& profile, bool dhcp) {
    BusConnection& bus = m_manager.Bus();
    const std::string active = PathOf(bus.Call(NetworkManager::Object(kManagerPath, kManagerInterface), "ActivateConnection",
                                               g_variant_new("(ooo)", profile.c_str(), device.path.c_str(), "/"))
                                          .get());
    const BusObject activeObject = NetworkManager::Object(active, "org.freedesktop.NetworkManager.Connection.Active");
    // Both limits are measured from here on the steady clock, so setting the system time during
    // the wait does not shorten or stretch them.
    const auto start = Clock::now();
    const auto end = start + m_activationLimit;
    const BusObject deviceObject = NetworkManager::Object(device.path, "org.freedesktop.NetworkManager.Device");
    for (;;) {
        // Preset to deactivated, so that a state which cannot be read counts as a failed
        // activation and does not keep the loop waiting.
        uint32_t state = kActiveDeactivated;
        try {
            state = g_variant_get_uint32(bus.Property(activeObject, "State").get());
        } catch (const CommandError&) {
            // A failed activation's object goes away at once.
        }
        if (state == kActiveActivated) return;
        if (state == kActiveDeactivated)
            throw CommandError("NetworkManager could not activate the profile on \"" + device.name + "\"");
        // No server has answered: the device goes on asking, as a DHCP client does.
        if (dhcp && Clock::now() >= start + m_leaseWaitLimit &&
            g_variant_get_uint32(bus.Property(deviceObject, "State").get()) == kNmDeviceIpConfig)
            return;
        // Tested after the state, so an activation that completes right at the limit is still
        // accepted on this turn.
        if (Clock::now() >= end)
            throw CommandError("NetworkManager did not activate the profile on \"" + device.name + "\" within " +
                               std::to_string(m_activationLimit.count() / 1000) + " s");
        // The state is polled over the bus; the pause keeps the loop from spinning while a
        // finished activation is noticed quickly.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace service::linux_system::managers
