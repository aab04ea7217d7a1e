// The kernel's own path as the owner of addressing and DNS: read from netlink, sysfs, the leases
// and the resolver file, changed through service/netconfig (the firewall's kernel owner is
// nftables::Firewall).
#pragma once

#include <functional>
#include <string>

#include "adapter_answers.h"
#include "concern_owners.h"
#include "service/addressing.h"
#include "service/system_roots.h"

namespace service::linux_system {

// An adapter's own name servers by the name the pages see ("" when it has none).
using DnsServersOf = std::function<std::string(const std::string& adapter)>;

class KernelAddressing : public AddressingOwner {
public:
    // serversOf gives each adapter's own name servers for the adapter list: the DNS owner's;
    // roots: where sysfs and the leases are read.
    KernelAddressing(netconfig::Addressing& addressing, DnsServersOf serversOf, SystemRoots roots)
        : m_addressing(addressing), m_serversOf(std::move(serversOf)), m_roots(std::move(roots)) {}

    std::string AdapterConfigAnswer() override;
    std::string DhcpAnswer(const std::string& adapter) override;
    std::string ConnectionAnswer(const ConnectionQuery& query, bool firewallOn) override;
    void EnableDhcp(const DhcpRequest& request) override { m_addressing.EnableDhcp(request); }
    void StoreFixed(const AdapterSettings& settings) override { m_addressing.StoreFixed(settings); }
    void ApplyStored(const AdapterSettings& previous) override { m_addressing.ApplyStored(previous); }
    // No watchdog of ours arms a rollback on the kernel path yet: its changes ask nothing.
    std::string ArmRollback(const std::string& adapter, int64_t seconds) override;
    void ExtendRollback(int64_t seconds) override;
    void ConfirmChange() override {}
    void RevertChange() override {}

private:
    netconfig::Addressing& m_addressing;
    DnsServersOf m_serversOf;
    SystemRoots m_roots;
};

// The system's servers from the resolver file; an adapter's own are those the backend set.
class KernelDns : public DnsOwner {
public:
    KernelDns(netconfig::Addressing& addressing, SystemRoots roots) : m_addressing(addressing), m_roots(std::move(roots)) {}

    std::string DnsAnswer() override;
    std::string ServersOf(const std::string& adapter) override { return m_addressing.DnsServersOf(adapter); }

private:
    netconfig::Addressing& m_addressing;
    SystemRoots m_roots;
};

}  // namespace service::linux_system
