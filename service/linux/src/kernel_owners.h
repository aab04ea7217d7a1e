// The kernel's own path as the owner of addressing and DNS: read from netlink, sysfs, the leases
// and the resolver file, changed through service/netconfig (the firewall's kernel owner is
// nftables::Firewall).
#pragma once

#include "adapter_answers.h"
#include "concern_owners.h"
#include "service/addressing.h"

namespace service::linux_system {

class KernelAddressing : public AddressingOwner {
public:
    // serversOf gives each adapter's own name servers for the adapter list: the DNS owner's.
    KernelAddressing(netconfig::Addressing& addressing, DnsServersOf serversOf)
        : m_addressing(addressing), m_serversOf(std::move(serversOf)) {}

    std::string AdapterConfigAnswer() override;
    std::string DhcpAnswer(const std::string& adapter) override;
    std::string ConnectionAnswer(const ConnectionQuery& query, bool firewallOn) override;
    void EnableDhcp(const DhcpRequest& request) override { m_addressing.EnableDhcp(request); }
    void StoreFixed(const AdapterSettings& settings) override { m_addressing.StoreFixed(settings); }
    void ApplyStored(const AdapterSettings& previous) override { m_addressing.ApplyStored(previous); }

private:
    netconfig::Addressing& m_addressing;
    DnsServersOf m_serversOf;
};

// The system's servers from the resolver file; an adapter's own are those the backend set.
class KernelDns : public DnsOwner {
public:
    explicit KernelDns(netconfig::Addressing& addressing) : m_addressing(addressing) {}

    std::string DnsAnswer() override;
    std::string ServersOf(const std::string& adapter) override { return m_addressing.DnsServersOf(adapter); }

private:
    netconfig::Addressing& m_addressing;
};

}  // namespace service::linux_system
