// The linux backend's way through the desktop's own managers: NetworkManager for the adapters and
// their addressing, NetworkManager or systemd-resolved for the name servers, firewalld for the
// firewall, and a clear refusal while ufw owns it. They are chosen when the backend opens (manager_choice.h) and the
// choice is written to the debugger output; what no manager answers stays the kernel's.
// Changes through a manager are authorized by polkit on the bus, not by our own right check.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "firewalld.h"
#include "manager_choice.h"
#include "network_manager_changes.h"
#include "service/command_table.h"
#include "service/params.h"

namespace service::linux_system::managers {

class Resolved;

struct DesktopOptions {
    ChoiceSettings choice;
    std::chrono::milliseconds activationLimit = kActivationTimeLimit;
    // The machine's listening sockets, for the ports of program exceptions.
    Firewalld::ListeningSockets listeningSockets;
    // Where the firewall's unfinished change is journaled.
    std::filesystem::path stateDirectory = "/var/lib/netpages";
};

// The options from the environment: NETPAGES_LINUX_MANAGER.
DesktopOptions DesktopOptionsFromEnvironment();

class DesktopManagers {
public:
    explicit DesktopManagers(DesktopOptions options);
    ~DesktopManagers();
    DesktopManagers(const DesktopManagers&) = delete;
    DesktopManagers& operator=(const DesktopManagers&) = delete;

    // Chooses again (a manager that started since is taken) and writes the choice to the
    // debugger output.
    void Open();
    void Close();

    // Whether a manager answers the command; the kernel path answers the others.
    bool Answers(Command command);
    // The answer of a command that Answers(); throws CommandError with the manager's reason.
    std::string Answer(Command command, const Params& params, const std::function<bool()>& firewallOn);
    // ARMROLLBACK and the commands after it: NetworkManager's checkpoint for an addressing change it
    // makes; every other change answers that no rollback is armed (docs/safe-apply.md).
    std::string Rollback(Command command, const Params& params);
    // An adapter's name servers from systemd-resolved, when it answers for DNS.
    std::optional<std::string> DnsServersOf(const std::string& adapter);
    // The firewall's state when a manager owns it.
    std::optional<bool> FirewallOn();

    const ManagerChoice& Choice();

private:
    void EnsureChosen();
    std::string AddressingAnswer(Command command, const Params& params, const std::function<bool()>& firewallOn);
    std::string DnsAnswer();

    DesktopOptions m_options;
    bool m_chosen = false;
    std::string m_choiceError;
    ManagerChoice m_choice;
    std::unique_ptr<BusConnection> m_bus;
    std::unique_ptr<NetworkManager> m_networkManager;
    std::unique_ptr<NetworkManagerChanges> m_networkManagerChanges;
    std::unique_ptr<Resolved> m_resolved;
    std::unique_ptr<Firewalld> m_firewalld;
};

}  // namespace service::linux_system::managers
