// The linux backend's way through the desktop's own managers: NetworkManager for the adapters and
// their addressing, NetworkManager or systemd-resolved for the name servers, firewalld for the
// firewall, and a clear refusal while ufw owns it. They are chosen when the backend opens (manager_choice.h) and the
// choice is written to the debugger output; what no manager owns stays the kernel's.
// Changes through a manager are authorized by polkit on the bus, not by our own right check.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "../concern_owners.h"
#include "firewalld.h"
#include "manager_choice.h"
#include "network_manager_changes.h"
#include "service/system_roots.h"

namespace service::linux_system::managers {

struct DesktopOptions {
    ChoiceSettings choice;
    std::chrono::milliseconds activationLimit = kActivationTimeLimit;
    // The machine's listening sockets, for the ports of program exceptions.
    Firewalld::ListeningSockets listeningSockets;
    // Where the firewall's unfinished change is journaled: the state folder, else the user's own
    // (JournalFolder).
    std::filesystem::path stateDirectory = "/var/lib/netpages";
    std::filesystem::path userStateDirectory;
    // Where the kernel's side of the adapters is read (their descriptions).
    SystemRoots roots;
};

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

    const ManagerChoice& Choice();
    // Throws CommandError when the setting was refused: then no command is answered.
    void RequireChoice();

    // The manager that owns the concern; null where the kernel does.
    AddressingOwner* Addressing();
    DnsOwner* Dns();
    FirewallOwner* Firewall();

private:
    void EnsureChosen();

    DesktopOptions m_options;
    bool m_chosen = false;
    std::string m_choiceError;
    ManagerChoice m_choice;
    std::unique_ptr<BusConnection> m_bus;
    std::unique_ptr<NetworkManager> m_networkManager;
    std::unique_ptr<AddressingOwner> m_addressing;
    std::unique_ptr<DnsOwner> m_dns;
    std::unique_ptr<FirewallOwner> m_firewall;
};

}  // namespace service::linux_system::managers
