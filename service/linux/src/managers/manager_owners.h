// The desktop's managers as owners of the concerns: NetworkManager of addressing and DNS,
// systemd-resolved of DNS (firewalld is its own FirewallOwner, firewalld.h), and ufw's refusal
// of every firewall command. Their changes are authorized by polkit on the bus.
#pragma once

#include <string>

#include "../concern_owners.h"
#include "network_manager_changes.h"
#include "service/system_roots.h"
#include "resolved.h"
#include "service/firewall_owner.h"

namespace service::linux_system::managers {

// NetworkManager's devices, with the kernel's descriptions and connection times.
class NmAddressing : public AddressingOwner {
public:
    // roots: where the kernel's side of the devices is read (their descriptions).
    NmAddressing(NetworkManager& manager, std::chrono::milliseconds activationLimit, SystemRoots roots)
        : m_manager(manager), m_changes(manager, activationLimit), m_roots(std::move(roots)) {}

    std::string AdapterConfigAnswer() override;
    std::string DhcpAnswer(const std::string& adapter) override;
    std::string ConnectionAnswer(const ConnectionQuery& query, bool firewallOn) override;
    void EnableDhcp(const DhcpRequest& request) override { m_changes.EnableDhcp(request); }
    void StoreFixed(const AdapterSettings& settings) override { m_changes.StoreFixed(settings); }
    void ApplyStored(const AdapterSettings& previous) override { m_changes.ApplyStored(previous); }
    // A checkpoint of the device with a rollback timeout (docs/safe-apply.md).
    std::string ArmRollback(const std::string& adapter, int64_t seconds) override {
        return m_changes.ArmRollback(adapter, seconds);
    }
    void ExtendRollback(int64_t seconds) override { m_changes.ExtendRollback(seconds); }
    void ConfirmChange() override { m_changes.ConfirmChange(); }
    void RevertChange() override { m_changes.RevertChange(); }

private:
    NetworkManager& m_manager;
    NetworkManagerChanges m_changes;
    SystemRoots m_roots;
};

// NetworkManager's global servers; an adapter's own are its profile's.
class NmDns : public DnsOwner {
public:
    explicit NmDns(NetworkManager& manager) : m_manager(manager) {}

    std::string DnsAnswer() override;
    std::string ServersOf(const std::string& adapter) override;

private:
    NetworkManager& m_manager;
};

// The servers behind resolved's stub, and each link's own.
class ResolvedDns : public DnsOwner {
public:
    explicit ResolvedDns(BusConnection& bus) : m_resolved(bus) {}

    std::string DnsAnswer() override;
    std::string ServersOf(const std::string& adapter) override;

private:
    Resolved m_resolved;
};

// ufw owns the firewall and netpages cannot change it yet: every command is refused with the way
// out, and the connection details show the firewall on (it would not be chosen otherwise).
class UfwRefusal : public FirewallOwner {
public:
    bool IsOn() override { Refuse(); }
    void SetEnabled(bool) override { Refuse(); }
    void AddPort(const PortException&) override { Refuse(); }
    void RemovePort(const PortKey&) override { Refuse(); }
    void SetPortsEnabled(const std::vector<PortSwitch>&) override { Refuse(); }
    void AddProgram(const std::string&) override { Refuse(); }
    void RemoveProgram(const std::string&) override { Refuse(); }
    void SetProgramsEnabled(const std::vector<ProgramSwitch>&) override { Refuse(); }
    std::string ExceptionListXml() override { Refuse(); }
    bool GuardsAdapters() override { return true; }

private:
    [[noreturn]] static void Refuse();
};

}  // namespace service::linux_system::managers
