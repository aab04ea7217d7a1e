/*
 * Reads the backend's options from environment variables, anew at each call, and treats an unset
 * variable like an empty one. The state directory keeps its default unless the environment names
 * another; the user's own directory is derived from two standard variables.
 */
#include <cstdlib>
#include <string>

#include "service/linux_backend.h"

namespace service {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Relative paths are refused: they would name a folder of whatever directory the host runs in.
std::filesystem::path UserStateDirectory() {
    if (const std::string state = Environment("XDG_STATE_HOME"); !state.empty() && state.front() == '/')
        return std::filesystem::path(state) / "netpages";
    // Also reached when XDG_STATE_HOME is set but relative: with "state" there and HOME=/root the
    // result is /root/.local/state/netpages.
    if (const std::string home = Environment("HOME"); !home.empty() && home.front() == '/')
        return std::filesystem::path(home) / ".local/state/netpages";
    // An empty path means that neither variable held an absolute path.
    return {};
}

}  // namespace

LinuxOptions LinuxOptionsFromEnvironment() {
    LinuxOptions options;
    if (const std::string state = Environment("NETPAGES_LINUX_STATE"); !state.empty()) options.stateDirectory = state;
    options.managerSetting = Environment("NETPAGES_LINUX_MANAGER");
    options.userStateDirectory = UserStateDirectory();
    return options;
}

}  // namespace service
