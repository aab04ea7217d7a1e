// Who answers each concern on this machine: the desktop's managers where they run, the kernel
// where they don't. Chosen when the backend opens; NETPAGES_LINUX_MANAGER=kernel forces the kernel.
#pragma once

#include <filesystem>
#include <string>

#include "bus_connection.h"
#include "service/command_table.h"

namespace service::linux_system::managers {

enum class Owner { Kernel, NetworkManager, Resolved, Firewalld, Ufw };

struct ManagerChoice {
    Owner addressing = Owner::Kernel;  // adapters, leases, DHCP and fixed addressing
    Owner dns = Owner::Kernel;         // the system's name servers
    Owner firewall = Owner::Kernel;
};

struct ChoiceSettings {
    std::string setting;  // NETPAGES_LINUX_MANAGER: "auto" (also when empty) or "kernel"
    std::filesystem::path resolverFile = "/etc/resolv.conf";
    std::filesystem::path ufwConfig = "/etc/ufw/ufw.conf";
};

// Who answers the commands of the concern (the command table's).
Owner OwnerOf(const ManagerChoice& choice, Concern concern);

// Throws CommandError for a setting that is neither auto nor kernel. bus may be null (no bus).
ManagerChoice ChooseManagers(BusConnection* bus, const ChoiceSettings& settings);
// "addressing: NetworkManager, DNS: NetworkManager, firewall: firewalld"
std::string ChoiceText(const ManagerChoice& choice);

// Whether the resolver file names the stub of systemd-resolved (127.0.0.53 or .54).
bool NamesResolvedStub(const std::filesystem::path& resolverFile);
// Whether ufw is enabled (ENABLED=yes in its configuration).
bool UfwEnabled(const std::filesystem::path& ufwConfig);

}  // namespace service::linux_system::managers
