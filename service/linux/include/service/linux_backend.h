// The backend that answers from the machine it runs on: rtnetlink, sock_diag, /proc and /sys,
// the DHCP clients' lease files, /etc/resolv.conf and a libpcap capture. See docs/linux-backend.md.
#pragma once

#include <memory>

#include "service/backend_interface.h"

namespace service {

std::unique_ptr<Backend> CreateLinuxBackend();

}  // namespace service
