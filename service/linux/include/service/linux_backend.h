// The backend that answers from the machine it runs on: rtnetlink, sock_diag, /proc and /sys,
// the DHCP clients' lease files, /etc/resolv.conf and a libpcap capture. See docs/linux-backend.md.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "service/backend_interface.h"
#include "service/system_roots.h"

namespace service {

// Everything the backend takes from outside; read from the environment once, where the backend
// is chosen, and handed down from there.
struct LinuxOptions {
    SystemRoots roots;
    // Where the backend keeps what it changed (NETPAGES_LINUX_STATE).
    std::filesystem::path stateDirectory = "/var/lib/netpages";
    // NETPAGES_LINUX_MANAGER: "auto" (also when empty) or "kernel"; any other value makes every
    // command answer an error text that names it.
    std::string managerSetting;
    // A desktop user's own state folder ($XDG_STATE_HOME/netpages, else ~/.local/state/netpages),
    // where a firewalld change is journaled when stateDirectory may not be written; empty: none.
    std::filesystem::path userStateDirectory;
};

// The options the environment gives: NETPAGES_LINUX_STATE, NETPAGES_LINUX_MANAGER,
// XDG_STATE_HOME and HOME; the machine's own folders for the rest.
LinuxOptions LinuxOptionsFromEnvironment();

std::unique_ptr<Backend> CreateLinuxBackend(LinuxOptions options);

// Whether the backend would change this machine's addressing or firewall through the kernel
// itself (no NetworkManager, or no firewalld, owns it; the manager setting honoured): such
// changes need root, where the managers ask polkit themselves.
bool KernelOwnsChanges(const LinuxOptions& options);

}  // namespace service
