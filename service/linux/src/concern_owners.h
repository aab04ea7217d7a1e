// The owners of the concerns that the command table gives each command: whoever keeps the
// addressing, the name servers or the firewall of this machine answers that concern's commands.
// The manager choice (managers/manager_choice.h) picks one owner per concern when the backend
// opens: the desktop's managers where they run, the kernel's own path where they don't. The
// firewall's owner is service/firewall_owner.h; the monitor has one owner, the kernel.
// Each operation throws CommandError with the reason it refused.
#pragma once

#include <cstdint>

#include <string>

#include "service/addressing_params.h"

namespace service::linux_system {

class AddressingOwner {
public:
    virtual ~AddressingOwner() = default;

    virtual std::string AdapterConfigAnswer() = 0;                                      // GETADAPTERCONFIGINFO
    virtual std::string DhcpAnswer(const std::string& adapter) = 0;                      // GETDHCPINFO
    virtual std::string ConnectionAnswer(const ConnectionQuery& query, bool firewallOn) = 0;  // GETCONNINFO
    virtual void EnableDhcp(const DhcpRequest& request) = 0;                              // SETDHCPENABLE
    virtual void StoreFixed(const AdapterSettings& settings) = 0;                         // REGSETIP
    virtual void ApplyStored(const AdapterSettings& previous) = 0;                        // SETNETWORKPARM

    // The rollback of the adapter's next change (docs/safe-apply.md): "" when armed, else the
    // not-armed answer saying why.
    virtual std::string ArmRollback(const std::string& adapter, int64_t seconds) = 0;  // ARMROLLBACK
    virtual void ExtendRollback(int64_t seconds) = 0;                                  // EXTENDROLLBACK
    virtual void ConfirmChange() = 0;                                                  // CONFIRMCHANGE
    virtual void RevertChange() = 0;                                                   // REVERTCHANGE
};

class DnsOwner {
public:
    virtual ~DnsOwner() = default;

    virtual std::string DnsAnswer() = 0;  // GETDNSINFO
    // An adapter's own name servers as the adapter list shows them, blank-separated ("" for none).
    virtual std::string ServersOf(const std::string& adapter) = 0;
};

}  // namespace service::linux_system
