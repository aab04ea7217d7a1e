#include <algorithm>
#include <cctype>

#include "answer_document.h"
#include "commands.h"
#include "service/command_error.h"
#include "service/firewall_params.h"

namespace service::sim {
namespace {

std::string PortName(int port, const std::string& protocol) { return std::to_string(port) + " (" + protocol + ")"; }

// The machine keeps ports as number and protocol text.
std::pair<int, std::string> PortOf(const PortKey& key) { return {key.port, ProtocolText(key.protocol)}; }

AppException& AppWithPath(Firewall& firewall, const std::string& path) {
    const auto found = std::ranges::find(firewall.apps, path, &AppException::path);
    if (found == firewall.apps.end()) throw CommandError("no program exception for \"" + path + "\"");
    return *found;
}

std::vector<PortException>::iterator PortAt(Firewall& firewall, int port, const std::string& protocol) {
    return std::ranges::find_if(firewall.ports, [&](const PortException& exception) {
        return exception.port == port && exception.protocol == protocol;
    });
}

PortException& PortWith(Firewall& firewall, int port, const std::string& protocol) {
    const auto found = PortAt(firewall, port, protocol);
    if (found == firewall.ports.end()) throw CommandError("no port exception for " + PortName(port, protocol));
    return *found;
}

void AppendScopeAndAction(pugi::xml_node parent, const std::string& scope, bool enabled) {
    AppendTextElement(parent, "Scope", scope);
    AppendTextElement(parent, "Action", enabled ? "Enabled" : "Disabled");
}

}  // namespace

std::string FirewallIsOn(Request& request) { return request.machine.firewall.on ? "1" : "0"; }

std::string FirewallEnable(Request& request) {
    request.machine.firewall.on = true;
    return "";
}

std::string FirewallDisable(Request& request) {
    request.machine.firewall.on = false;
    return "";
}

std::string FirewallAppAdd(Request& request) {
    Firewall& firewall = request.machine.firewall;
    const std::string path = ReadProgramPath(request.params);
    if (std::ranges::find(firewall.apps, path, &AppException::path) != firewall.apps.end())
        throw CommandError("\"" + path + "\" already has a program exception");
    firewall.apps.push_back({path, ProgramName(path), "*", true});
    return "";
}

std::string FirewallAppRemove(Request& request) {
    Firewall& firewall = request.machine.firewall;
    const AppException& app = AppWithPath(firewall, ReadProgramPath(request.params));
    std::erase_if(firewall.apps, [&](const AppException& other) { return &other == &app; });
    return "";
}

// One unknown exception refuses the whole document: the changes made before it are put back.
std::string FirewallAppEnable(Request& request) {
    for (const ProgramSwitch& change : ReadProgramSwitches(request.params))
        AppWithPath(request.machine.firewall, change.path).enabled = change.enabled;
    return "";
}

std::string FirewallPortAdd(Request& request) {
    const PortAddition addition = ReadPortInfo(request.params);
    const auto [port, protocol] = PortOf(addition.key);
    Firewall& firewall = request.machine.firewall;
    if (PortAt(firewall, port, protocol) != firewall.ports.end())
        throw CommandError(PortName(port, protocol) + " already has a port exception");
    firewall.ports.push_back({port, protocol, addition.name, "*", true});
    return "";
}

std::string FirewallPortRemove(Request& request) {
    const auto [port, protocol] = PortOf(ReadPortRemoval(request.params));
    Firewall& firewall = request.machine.firewall;
    const PortException& exception = PortWith(firewall, port, protocol);
    std::erase_if(firewall.ports, [&](const PortException& other) { return &other == &exception; });
    return "";
}

std::string FirewallPortEnable(Request& request) {
    for (const PortSwitch& change : ReadPortSwitches(request.params)) {
        const auto [port, protocol] = PortOf(change.key);
        PortWith(request.machine.firewall, port, protocol).enabled = change.enabled;
    }
    return "";
}

std::string FirewallGetException(Request& request) {
    const Firewall& firewall = request.machine.firewall;
    AnswerDocument answer("Exceptions");
    pugi::xml_node apps = answer.Root().append_child("Apps");
    for (const AppException& app : firewall.apps) {
        AppendTextElement(apps, "Path", app.path);
        AppendScopeAndAction(apps, app.scope, app.enabled);
        AppendTextElement(apps, "Name", app.name);
    }
    pugi::xml_node ports = answer.Root().append_child("Ports");
    for (const PortException& port : firewall.ports) {
        AppendTextElement(ports, "Port", std::to_string(port.port));
        AppendTextElement(ports, "Protocol", port.protocol);
        AppendScopeAndAction(ports, port.scope, port.enabled);
        AppendTextElement(ports, "Name", port.name);
    }
    return answer.Text();
}

}  // namespace service::sim
