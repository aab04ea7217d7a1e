// The firewall on nftables. It lives in a table of its own, `table inet netpages`, which every
// change rebuilds from the exceptions in one atomic transaction; on is policy drop in its input
// chain (loopback, established and related traffic and ICMP always pass), off is policy accept.
// The exceptions are kept in a state file and put back when the firewall opens after a restart.
// Every session of the machine shares that file: a change reads it afresh under its lock and
// writes it before letting go, and every query reads it afresh, so that no session undoes or hides
// what another one did. No other table, chain or rule is ever touched. See docs/linux-changes.md.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/file_lock.h"
#include "service/firewall_owner.h"

namespace service::nftables {

// The page's terms (service/firewall_params.h) and the exceptions as every keeper of the firewall
// holds them (service/firewall_exceptions.h).
using service::ListeningSocket;
using service::PortException;
using service::PortKey;
using service::PortSwitch;
using service::ProgramException;
using service::ProgramSwitch;
using service::Protocol;

struct FirewallOptions {
    std::filesystem::path stateFile = "/var/lib/netpages/firewall.json";
    // The machine's listening sockets with their programs; called from the firewall's own thread
    // too, so it must be safe to call from any thread. Empty: program exceptions open no port.
    std::function<std::vector<ListeningSocket>()> listeningSockets;
    // How often program ports and local subnets are looked at again while some exception needs them.
    std::chrono::milliseconds refreshInterval{2000};
    // How long a change waits for another session's change of the firewall before it is refused.
    std::chrono::milliseconds lockWait = files::kLockWait;
};

// Every change throws CommandError with the reason (nftables' own text where it refused, or another
// session holding the lock longer than lockWait) and then has changed nothing, neither the kernel
// nor the state file.
class Firewall : public FirewallOwner {
public:
    explicit Firewall(FirewallOptions options = {});
    ~Firewall() override;
    Firewall(const Firewall&) = delete;
    Firewall& operator=(const Firewall&) = delete;

    // Puts the saved firewall back into the kernel (after a restart or when another program
    // removed the table). Without a state file nothing is installed.
    void Open();
    // Stops looking at program ports; the table stays as it is.
    void Close();

    // From the kernel: the table's input chain drops by policy.
    bool IsOn() override;
    void SetEnabled(bool on) override;
    void AddPort(const PortException& exception) override;
    void RemovePort(const PortKey& key) override;
    void SetPortsEnabled(const std::vector<PortSwitch>& switches) override;
    void AddProgram(const std::string& path) override;
    void RemoveProgram(const std::string& path) override;
    void SetProgramsEnabled(const std::vector<ProgramSwitch>& switches) override;
    std::string ExceptionListXml() override;

    // Looks at program ports and local subnets now and rebuilds the table if they changed; the
    // firewall's thread does this every refreshInterval.
    void Refresh();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace service::nftables
