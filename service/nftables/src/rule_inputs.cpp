/*
 * Collects the changing facts that ReplaceTableCommands needs besides the saved state. Each source
 * is asked only when an enabled exception depends on it: the subnets for a scope that names them,
 * the listening sockets for a program. Sockets are listed once and then matched against every
 * enabled program by path.
 */
#include "rule_inputs.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "scope.h"
#include "service/command_error.h"

namespace service::nftables {

namespace {

bool NamesLocalSubnets(const std::string& scope, bool enabled) {
    const auto sources = ParseScope(scope);
    return enabled && sources && sources->localSubnets;
}

// The path as written and as the kernel reports a running program's (links resolved).
std::vector<std::string> PathForms(const std::string& path) {
    // With the error_code overload a path that cannot be resolved does not throw; the program is
    // then matched by its path as written.
    std::error_code error;
    const std::string resolved = std::filesystem::weakly_canonical(path, error).string();
    if (error || resolved == path) return {path};
    return {path, resolved};
}

}  // namespace

RuleInputs GatherInputs(const FirewallState& state, const ListeningSockets& listening) {
    RuleInputs inputs;
    const bool subnets =
        std::ranges::any_of(state.ports, [](const PortException& port) { return NamesLocalSubnets(port.scope, port.enabled); }) ||
        std::ranges::any_of(state.programs,
                            [](const ProgramException& program) { return NamesLocalSubnets(program.scope, program.enabled); });
    if (subnets) {
        try {
            inputs.localSubnets = LocalSubnets();
        } catch (const std::runtime_error& error) {
            throw CommandError(std::string("cannot read the local subnets: ") + error.what());
        }
    }
    const bool programs = std::ranges::any_of(state.programs, &ProgramException::enabled);
    // An empty listening function is allowed and leaves programPorts empty, so programs get no
    // rules.
    if (!programs || !listening) return inputs;
    const std::vector<ListeningSocket> sockets = listening();
    for (const ProgramException& program : state.programs) {
        if (!program.enabled) continue;
        const std::vector<std::string> forms = PathForms(program.path);
        // This makes the entry even if no socket matches. The set merges a port found on several
        // sockets, and exceptions with the same path share one entry.
        auto& ports = inputs.programPorts[program.path];
        for (const ListeningSocket& socket : sockets)
            if (std::ranges::find(forms, socket.programPath) != forms.end()) ports.insert({socket.protocol, socket.port});
    }
    return inputs;
}

}  // namespace service::nftables
