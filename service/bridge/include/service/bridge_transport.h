// How the bridge is reached: the argument vectors for ssh, pkexec and a plain child, each
// checked so that nothing a user typed can become an option or shell text (docs/bridge.md).
#pragma once

#include <string>

#include "service/bridge_backend.h"

namespace service {

struct SshSettings {
    std::string program = "ssh";
    // Passed as -F: a configuration of its own in place of the user's (tests); "" keeps the user's.
    std::string configFile;
    // The command run on the far side: a program name or absolute path, nothing else.
    std::string bridgePath = "netpages-bridge";
    int connectTimeoutSeconds = 10;
};

// [user@]machine through `ssh -T -o BatchMode=yes ... -- destination bridgePath`. Throws
// std::invalid_argument for a destination that is empty, begins with '-' or holds blanks or
// control characters, and for a bridge path that is not a plain program name or path.
BridgeOptions SshBridge(const std::string& destination, const SshSettings& settings);
// Root on this machine through `pkexec bridgePath` (an absolute path, as pkexec wants).
BridgeOptions PkexecBridge(const std::string& bridgePath);
// A child on this machine, answering with the backend service names (sim, script, linux).
BridgeOptions LocalBridge(const std::string& bridgePath, const std::string& service);

// The netpages-bridge beside this library (the build folder), else the one the package installs.
std::string DefaultBridgePath();
// Whether path names a program: a name or absolute path of letters, digits and . _ + - /.
bool IsPlainProgramPath(const std::string& path);

}  // namespace service
