// The configuration files the sandbox's bus and managers read.
#pragma once

#include <string>
#include <vector>

namespace netpages_test {

// The distribution's system bus policy, listening at the usual socket, without a user switch,
// fork, pid file, syslog or service activation: nothing starts behind a test's back. Root may own
// org.freedesktop.resolve1 too, for a test's stand-in of systemd-resolved.
std::string SandboxBusConfig();
// NetworkManager: keyfile profiles, no profile made on its own, its internal DHCP client, no
// connectivity checks, /etc/resolv.conf left alone, only these interfaces managed.
std::string SandboxNetworkManagerConfig(const std::vector<std::string>& managedInterfaces);
// polkit: the granted user may do every NetworkManager and firewalld action, the denied one none,
// the checkpoint-less one all but checkpoints.
std::string SandboxPolkitRules();

}  // namespace netpages_test
