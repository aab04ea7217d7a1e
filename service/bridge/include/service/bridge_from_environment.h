// The bridge backends that the environment chooses (docs/bridge.md): another machine named by
// NETPAGES_REMOTE, a local bridge for NETPAGES_SERVICE=bridge, root through pkexec for the
// linux backend of a user who may not administer the network.
#pragma once

#include <memory>

#include "service/backend_interface.h"

namespace service {

// The machine NETPAGES_REMOTE names, through ssh; null when it is unset or empty. Throws
// std::invalid_argument for a destination or setting that is refused.
std::unique_ptr<Backend> RemoteBridgeFromEnvironment();
// A local bridge answering with NETPAGES_BRIDGE_SERVICE (default linux).
std::unique_ptr<Backend> LocalBridgeFromEnvironment();
// For a process without the right to administer the network: the linux backend as root through
// pkexec, when pkexec and the package's polkit policy are installed; null otherwise. It runs the
// installed netpages-bridge, or NETPAGES_BRIDGE (which the policy must name).
std::unique_ptr<Backend> PrivilegedBridgeFromEnvironment();

// The package's polkit policy (action org.netpages.bridge), which lets a user run the installed
// netpages-bridge as root.
const char* BridgePolkitPolicy();

}  // namespace service
