// The backend that answers from the machine it runs on: rtnetlink, sock_diag, /proc and /sys,
// the DHCP clients' lease files, /etc/resolv.conf and a libpcap capture. See docs/linux-backend.md.
#pragma once

#include <memory>

#include "service/backend_interface.h"

namespace service {

std::unique_ptr<Backend> CreateLinuxBackend();

// Whether the backend would change this machine's addressing or firewall through the kernel
// itself (no NetworkManager, or no firewalld, owns it; NETPAGES_LINUX_MANAGER honoured): such
// changes need root, where the managers ask polkit themselves.
bool KernelOwnsChanges();

}  // namespace service
