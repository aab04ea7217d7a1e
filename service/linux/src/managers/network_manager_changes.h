// Addressing changes through NetworkManager: the device's profile switched to DHCP or to a fixed
// configuration, committed to disk and activated on the device, each change guarded by an NM
// checkpoint so that one that does not activate leaves the device as it was.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "network_manager.h"
#include "service/addressing.h"

namespace service::linux_system::managers {

// How long a change waits for its activation (a DHCP lease included) before it is rolled back.
inline constexpr std::chrono::milliseconds kActivationTimeLimit{20000};
// How long a switch to DHCP waits for a lease: a device still asking after this is left asking.
inline constexpr std::chrono::milliseconds kLeaseWaitLimit{3000};

class NetworkManagerChanges {
public:
    NetworkManagerChanges(NetworkManager& manager, std::chrono::milliseconds activationLimit = kActivationTimeLimit,
                          std::chrono::milliseconds leaseWaitLimit = kLeaseWaitLimit)
        : m_manager(manager), m_activationLimit(activationLimit), m_leaseWaitLimit(leaseWaitLimit) {}

    // SETDHCPENABLE: ipv4.method auto without fixed addresses, asking without a time limit; a DNS
    // list given becomes the profile's servers, the lease's then ignored. Returns with the lease in
    // place, or, where no server answers within the lease wait, with the device asking.
    void EnableDhcp(const DhcpRequest& request);
    // REGSETIP: checks the configuration and keeps it for the next SETNETWORKPARM.
    void StoreFixed(const netconfig::AdapterSettings& settings);
    // SETNETWORKPARM: ipv4.method manual with the stored address in the place of the one the
    // record names (first), the profile's other addresses behind it, the stored gateway and
    // servers (the record's DNS list, when not empty, replacing the stored one).
    void ApplyStored(const netconfig::AdapterSettings& previous);

    // ARMROLLBACK for an addressing change: a checkpoint of the adapter's device that NetworkManager
    // rolls back by itself after the seconds (and the change's activation time) pass, also when
    // we or our connection die. "" when armed, a NotArmed answer when polkit refuses
    // checkpoints to this user. The change on that device then runs under this checkpoint.
    std::string ArmRollback(const std::string& adapter, int64_t seconds);
    // The armed checkpoint falls due that many seconds from now.
    void ExtendRollback(int64_t seconds);
    // Destroys the armed checkpoint (the change stays), or rolls it back; nothing armed: nothing.
    void ConfirmChange();
    void RevertChange();

private:
    using Fixed = FixedSettings;
    struct Ipv4Change {
        bool manual = false;
        Fixed fixed;
        // With manual: the address the page showed, whose place the fixed one takes (0: none).
        uint32_t replaced = 0;
    };

    // The checkpoint held for the person's answer, and a profile it does not cover (one that was
    // not active on the device), whose settings go back by hand.
    struct ArmedRollback {
        std::string checkpoint;
        std::string device;
        std::string profile;
        Variant profileBefore;
    };

    void Apply(const NmDevice& device, const Ipv4Change& change);
    void RollBack(const std::string& checkpoint);
    // The checkpoint's path; "" when polkit refuses checkpoints to this user.
    std::string CreateCheckpoint(const NmDevice& device);
    // Without a checkpoint: the device's former profile activated again, or the device
    // disconnected when it had none.
    void RestoreWithoutCheckpoint(const NmDevice& device);
    std::string ProfileOf(const NmDevice& device);
    // Until the activation is done; a switch to DHCP also once the device has asked for an
    // address longer than the lease wait.
    void ActivateAndWait(const NmDevice& device, const std::string& profile, bool dhcp);

    NetworkManager& m_manager;
    std::chrono::milliseconds m_activationLimit;
    std::chrono::milliseconds m_leaseWaitLimit;
    std::map<std::string, Fixed> m_stored;
    std::optional<ArmedRollback> m_armed;
};

}  // namespace service::linux_system::managers
