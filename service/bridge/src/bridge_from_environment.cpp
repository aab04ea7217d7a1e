/*
 * Builds bridge backends from environment variables: to another machine, to a local process, or to
 * root through pkexec. Each factory chooses the command to run and passes its options through
 * Bridge, which applies the timeout setting last. The remote and privileged factories return null
 * when their bridge is not asked for, not needed or not installed, while unusable settings throw
 * std::invalid_argument.
 */
#include "service/bridge_from_environment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "service/bridge_transport.h"
#include "service/change_authorization.h"

namespace service {
namespace {

constexpr const char* kPkexec = "/usr/bin/pkexec";

// An unset variable and an empty one look the same to the callers.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string BridgePath() {
    const std::string path = Environment("NETPAGES_BRIDGE");
    return path.empty() ? DefaultBridgePath() : path;
}

// NETPAGES_BRIDGE_TIMEOUT: whole seconds, 1 to 3600.
std::chrono::milliseconds Timeout(std::chrono::milliseconds fallback) {
    const std::string text = Environment("NETPAGES_BRIDGE_TIMEOUT");
    if (text.empty()) return fallback;
    size_t used = 0;
    int seconds = 0;
    try {
        // stoi stops at the first character that is no digit: "30s" gives 30 with used at 2 of 3,
        // and the length test below refuses it.
        seconds = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || seconds < 1 || seconds > 3600)
        throw std::invalid_argument("NETPAGES_BRIDGE_TIMEOUT=" + text + ": not a number of seconds from 1 to 3600");
    return std::chrono::seconds(seconds);
}

std::unique_ptr<Backend> Bridge(BridgeOptions options) {
    // The options' own timeout is the fallback, so the two minutes for pkexec hold unless the
    // variable is set.
    options.timeout = Timeout(options.timeout);
    return std::make_unique<BridgeBackend>(std::move(options));
}

bool MayAdministerNetwork() {
    try {
        return HoldsNetworkAdminRight();
    } catch (const std::exception&) {
        // A check that fails counts as not holding the right, which leads on to pkexec.
        return false;
    }
}

}  // namespace

std::unique_ptr<Backend> RemoteBridgeFromEnvironment() {
    const std::string destination = Environment("NETPAGES_REMOTE");
    if (destination.empty()) return nullptr;
    SshSettings settings;
    settings.configFile = Environment("NETPAGES_SSH_CONFIG");
    if (const std::string path = Environment("NETPAGES_REMOTE_BRIDGE"); !path.empty()) settings.bridgePath = path;
    return Bridge(SshBridge(destination, settings));
}

std::unique_ptr<Backend> LocalBridgeFromEnvironment() {
    const std::string service = Environment("NETPAGES_BRIDGE_SERVICE");
    if (service == "bridge") throw std::invalid_argument("NETPAGES_BRIDGE_SERVICE=bridge: a bridge cannot answer with a bridge");
    return Bridge(LocalBridge(BridgePath(), service.empty() ? "linux" : service));
}

// polkitd reads actions from this folder only, whatever the installation prefix.
const char* BridgePolkitPolicy() { return "/usr/share/polkit-1/actions/org.netpages.bridge.policy"; }

std::unique_ptr<Backend> PrivilegedBridgeFromEnvironment() {
    if (MayAdministerNetwork()) return nullptr;
    std::error_code error;
    // With an error code, exists reports a failed lookup as false instead of throwing.
    if (!std::filesystem::exists(kPkexec, error) || !std::filesystem::exists(BridgePolkitPolicy(), error)) return nullptr;
    const std::string chosen = Environment("NETPAGES_BRIDGE");
    BridgeOptions options = PkexecBridge(chosen.empty() ? NETPAGES_BRIDGE_INSTALLED : chosen);
    // Replaces the bare name, so the program started is the one tested above and not whichever
    // PATH finds first.
    options.command.front() = kPkexec;
    // An authorization dialog waits for a person.
    options.timeout = std::chrono::minutes(2);
    return Bridge(std::move(options));
}

}  // namespace service
