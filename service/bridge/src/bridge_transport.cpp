/*
 * Puts together the command line, the environment and the exit status texts for each way of
 * starting a bridge: through ssh, through pkexec, or directly. Nothing is started here; the
 * functions check their arguments, throw std::invalid_argument for unusable ones and return
 * options for a BridgeBackend to run.
 */
#include "service/bridge_transport.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

namespace service {
namespace {

void RequirePlainProgram(const std::string& path, const char* what) {
    if (!IsPlainProgramPath(path)) throw std::invalid_argument(std::string(what) + " \"" + path + "\" is not a plain program path");
}

void RequireDestination(const std::string& destination) {
    if (destination.empty()) throw std::invalid_argument("no machine named");
    if (destination.front() == '-')
        throw std::invalid_argument("machine \"" + destination + "\" begins with '-' and would be read as an option");
    // Compared as unsigned, so bytes from 0x80 up pass: "user@host" is accepted, "host -v" is not.
    const bool plain = std::none_of(destination.begin(), destination.end(), [](char c) {
        return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
    });
    if (!plain) throw std::invalid_argument("machine \"" + destination + "\" holds blanks or control characters");
}

}  // namespace

// Narrower than what a file system allows, because ssh hands the remote command to a shell there,
// which would act on blanks, quotes, '$' or ';'. A leading '-' could be taken for an option.
bool IsPlainProgramPath(const std::string& path) {
    if (path.empty() || path.front() == '-') return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '+' || c == '-' || c == '/';
    });
}

BridgeOptions SshBridge(const std::string& destination, const SshSettings& settings) {
    RequireDestination(destination);
    RequirePlainProgram(settings.bridgePath, "remote bridge");
    BridgeOptions options;
    // Without -T a terminal on the far side could alter the bytes of the frames. BatchMode makes
    // ssh fail instead of asking for a password.
    options.command = {settings.program, "-T", "-o", "BatchMode=yes",
                       "-o", "ConnectTimeout=" + std::to_string(settings.connectTimeoutSeconds)};
    if (!settings.configFile.empty()) options.command.insert(options.command.end(), {"-F", settings.configFile});
    // The "--" ends ssh's options, so this has to come after -F and its file.
    options.command.insert(options.command.end(), {"--", destination, settings.bridgePath});
    options.peer = destination;
    // ssh uses 255 for its own failures and otherwise passes on the remote status, where a shell
    // gives 127 for a command not found and 126 for one it cannot run.
    options.exitMeanings = {
        {255, "ssh could not connect"},
        {127, settings.bridgePath + " is not installed on " + destination + " (the remote shell could not find it)"},
        {126, settings.bridgePath + " cannot be run on " + destination},
    };
    return options;
}

BridgeOptions PkexecBridge(const std::string& bridgePath) {
    RequirePlainProgram(bridgePath, "bridge");
    if (bridgePath.front() != '/') throw std::invalid_argument("pkexec needs the bridge's absolute path, not \"" + bridgePath + "\"");
    BridgeOptions options;
    options.command = {"pkexec", bridgePath};
    options.peer = "root through pkexec";
    // pkexec gives 126 and 127 meanings of its own, so these texts differ from those for ssh.
    options.exitMeanings = {
        {126, "the authorization was dismissed"},
        {127, "not authorized to administer the network as root (or " + bridgePath + " is missing)"},
    };
    return options;
}

BridgeOptions LocalBridge(const std::string& bridgePath, const std::string& service) {
    RequirePlainProgram(bridgePath, "bridge");
    BridgeOptions options;
    options.command = {bridgePath};
    // This side records every command already (an empty log names none).
    options.environment = {{"NETPAGES_SERVICE", service}, {"NETPAGES_SERVICE_LOG", ""}};
    options.peer = "the local bridge";
    return options;
}

std::string DefaultBridgePath() {
    Dl_info info{};
    // Asks the loader which file holds this function, be it the program or a shared library, and
    // looks in the same folder: code in /opt/app/lib/x.so finds /opt/app/lib/netpages-bridge.
    if (dladdr(reinterpret_cast<void*>(&DefaultBridgePath), &info) != 0 && info.dli_fname) {
        const std::filesystem::path beside = std::filesystem::path(info.dli_fname).parent_path() / "netpages-bridge";
        std::error_code error;
        // The loader may report a relative name, which would depend on the current directory; the
        // installed path is used then.
        if (beside.is_absolute() && std::filesystem::exists(beside, error)) return beside.string();
    }
    return NETPAGES_BRIDGE_INSTALLED;
}

}  // namespace service
