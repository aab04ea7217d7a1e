// A refusal of the kernel: its error number and the text it gave (the extended acknowledgement's
// message where the kernel sends one, else the error number's text).
#pragma once

#include "service/netlink_socket.h"

namespace service::netconfig {

using KernelError = netlink::NetlinkError;

}  // namespace service::netconfig
