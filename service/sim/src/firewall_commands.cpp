/*
 * Carries out the firewall commands on the simulated machine. The commands that change exceptions
 * turn the request's parameters into a program path or a port with its protocol, find that
 * exception's position in the firewall's list, and hand the position to the firewall's own
 * methods. A refusal is a thrown CommandError; nothing here puts earlier changes back, which is
 * left to the code that runs the command. A command with nothing to report returns an empty
 * string.
 */
#include <algorithm>
#include <cctype>
#include <optional>

#include "answer_document.h"
#include "commands.h"
#include "service/command_error.h"
#include "service/firewall_params.h"
#include "service/program_file.h"

namespace service::sim {
namespace {

std::string PortName(int port, const std::string& protocol) { return std::to_string(port) + " (" + protocol + ")"; }

// The machine keeps ports as number and protocol text.
std::pair<int, std::string> PortOf(const PortKey& key) { return {key.port, ProtocolText(key.protocol)}; }

// The path must match character for character, case included. The position holds only until the
// list changes, so it is looked up anew for each change and not kept.
std::optional<size_t> FindApp(const Firewall& firewall, const std::string& path) {
    const auto found = std::ranges::find(firewall.Apps(), path, &AppException::path);
    if (found == firewall.Apps().end()) return std::nullopt;
    return static_cast<size_t>(found - firewall.Apps().begin());
}

// Turns a missing exception into a refusal, so that removing and enabling get a position that
// exists.
size_t AppWithPath(const Firewall& firewall, const std::string& path) {
    const std::optional<size_t> found = FindApp(firewall, path);
    if (!found) throw CommandError("no program exception for \"" + path + "\"");
    return *found;
}

// Number and protocol together identify an exception: 53 TCP and 53 UDP are two entries, and
// finding one says nothing about the other.
std::optional<size_t> FindPort(const Firewall& firewall, int port, const std::string& protocol) {
    const auto found = std::ranges::find_if(firewall.Ports(), [&](const PortException& exception) {
        return exception.port == port && exception.protocol == protocol;
    });
    if (found == firewall.Ports().end()) return std::nullopt;
    return static_cast<size_t>(found - firewall.Ports().begin());
}

size_t PortWith(const Firewall& firewall, int port, const std::string& protocol) {
    const std::optional<size_t> found = FindPort(firewall, port, protocol);
    if (!found) throw CommandError("no port exception for " + PortName(port, protocol));
    return *found;
}

// Program and port entries share these two elements, in this order. The action is the enabled flag
// in words.
void AppendScopeAndAction(pugi::xml_node parent, const std::string& scope, bool enabled) {
    AppendTextElement(parent, "Scope", scope);
    AppendTextElement(parent, "Action", enabled ? "Enabled" : "Disabled");
}

}  // namespace

std::string FirewallIsOn(Request& request) { return request.machine.firewall.On() ? "1" : "0"; }

std::string FirewallEnable(Request& request) {
    request.machine.firewall.SetOn(true);
    return "";
}

std::string FirewallDisable(Request& request) {
    request.machine.firewall.SetOn(false);
    return "";
}

std::string FirewallAppAdd(Request& request) {
    Firewall& firewall = request.machine.firewall;
    const std::string path = ReadProgramPath(request.params);
    // The scenario's processes run programs of the simulated machine; any other must be a real one.
    if (!request.machine.processes.HasProgram(path)) CheckProgramFile(path);
    // Checked before adding, because FindApp stops at the first match: a second entry for the same
    // path could be neither switched nor removed while the first one stands.
    if (FindApp(firewall, path)) throw CommandError("\"" + path + "\" already has a program exception");
    firewall.AddApp({path, ProgramName(path), "*", true});
    return "";
}

std::string FirewallAppRemove(Request& request) {
    Firewall& firewall = request.machine.firewall;
    firewall.RemoveApp(AppWithPath(firewall, ReadProgramPath(request.params)));
    return "";
}

// One unknown exception refuses the whole document: the changes made before it are undone.
std::string FirewallAppEnable(Request& request) {
    Firewall& firewall = request.machine.firewall;
    // The changes apply in list order, each with its own lookup, so the last one wins if a path
    // comes twice.
    for (const ProgramSwitch& change : ReadProgramSwitches(request.params))
        firewall.EnableApp(AppWithPath(firewall, change.path), change.enabled);
    return "";
}

std::string FirewallPortAdd(Request& request) {
    const PortAddition addition = ReadPortInfo(request.params);
    const auto [port, protocol] = PortOf(addition.key);
    Firewall& firewall = request.machine.firewall;
    // Only the same number with the same protocol is refused; 80 UDP can be added beside 80 TCP.
    if (FindPort(firewall, port, protocol)) throw CommandError(PortName(port, protocol) + " already has a port exception");
    firewall.AddPort({port, protocol, addition.name, "*", true});
    return "";
}

std::string FirewallPortRemove(Request& request) {
    const auto [port, protocol] = PortOf(ReadPortRemoval(request.params));
    Firewall& firewall = request.machine.firewall;
    firewall.RemovePort(PortWith(firewall, port, protocol));
    return "";
}

std::string FirewallPortEnable(Request& request) {
    Firewall& firewall = request.machine.firewall;
    // As with programs, an unknown port throws in the middle of the loop, and the switches already
    // made are undone by the firewall's log.
    for (const PortSwitch& change : ReadPortSwitches(request.params)) {
        const auto [port, protocol] = PortOf(change.key);
        firewall.EnablePort(PortWith(firewall, port, protocol), change.enabled);
    }
    return "";
}

std::string FirewallGetException(Request& request) {
    const Firewall& firewall = request.machine.firewall;
    AnswerDocument answer("Exceptions");
    pugi::xml_node apps = answer.Root().append_child("Apps");
    // The entries have no element of their own: Path, Scope, Action and Name follow one another
    // directly under Apps, so a new entry shows only by its next Path. Keep the order of these
    // calls.
    for (const AppException& app : firewall.Apps()) {
        AppendTextElement(apps, "Path", app.path);
        AppendScopeAndAction(apps, app.scope, app.enabled);
        AppendTextElement(apps, "Name", app.name);
    }
    pugi::xml_node ports = answer.Root().append_child("Ports");
    for (const PortException& port : firewall.Ports()) {
        AppendTextElement(ports, "Port", std::to_string(port.port));
        AppendTextElement(ports, "Protocol", port.protocol);
        AppendScopeAndAction(ports, port.scope, port.enabled);
        AppendTextElement(ports, "Name", port.name);
    }
    return answer.Text();
}

}  // namespace service::sim
