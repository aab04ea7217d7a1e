#include <algorithm>
#include <cctype>

#include "answer_document.h"
#include "commands.h"
#include "service/command_error.h"

namespace service::sim {
namespace {

std::string ProtocolParam(const std::string& text) {
    std::string protocol = text;
    std::ranges::transform(protocol, protocol.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (protocol != "TCP" && protocol != "UDP") throw CommandError("protocol \"" + text + "\" is not TCP or UDP");
    return protocol;
}

int PortParam(const std::string& text) {
    const bool digits = !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
    const long long port = digits ? std::stoll(text) : 0;
    if (port < 1 || port > 65535) throw CommandError("port number \"" + text + "\" is not from 1 to 65535");
    return static_cast<int>(port);
}

bool EnableParam(const std::string& text) {
    if (text != "0" && text != "1") throw CommandError("Enable \"" + text + "\" is not 1 or 0");
    return text == "1";
}

std::string PortName(int port, const std::string& protocol) { return std::to_string(port) + " (" + protocol + ")"; }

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
    const std::string& path = request.params.Text(0);
    if (path.empty()) throw CommandError("no program path given");
    if (std::ranges::find(firewall.apps, path, &AppException::path) != firewall.apps.end())
        throw CommandError("\"" + path + "\" already has a program exception");
    firewall.apps.push_back({path, path.substr(path.find_last_of("/\\") + 1), "*", true});
    return "";
}

std::string FirewallAppRemove(Request& request) {
    Firewall& firewall = request.machine.firewall;
    const AppException& app = AppWithPath(firewall, request.params.Text(0));
    std::erase_if(firewall.apps, [&](const AppException& other) { return &other == &app; });
    return "";
}

// All changes are checked before any is made.
std::string FirewallAppEnable(Request& request) {
    const pugi::xml_node root = DocumentParam(request, "Apps");
    Firewall changed = request.machine.firewall;
    for (pugi::xml_node path = root.child("AppPath"); path; path = path.next_sibling("AppPath")) {
        const pugi::xml_node enable = path.next_sibling("Enable");
        if (!enable) throw CommandError(std::string("no Enable after AppPath \"") + path.text().as_string() + "\"");
        AppWithPath(changed, path.text().as_string()).enabled = EnableParam(enable.text().as_string());
    }
    request.machine.firewall = std::move(changed);
    return "";
}

std::string FirewallPortAdd(Request& request) {
    const pugi::xml_node root = DocumentParam(request, "PortInfo");
    Firewall& firewall = request.machine.firewall;
    const int port = PortParam(ChildText(root, "PortNum"));
    const std::string protocol = ProtocolParam(ChildText(root, "IPProtocol"));
    const std::string name = ChildText(root, "Name");
    if (name.empty()) throw CommandError("no name given for port " + PortName(port, protocol));
    if (PortAt(firewall, port, protocol) != firewall.ports.end())
        throw CommandError(PortName(port, protocol) + " already has a port exception");
    firewall.ports.push_back({port, protocol, name, "*", true});
    return "";
}

std::string FirewallPortRemove(Request& request) {
    if (request.params.Count() == 0) throw CommandError("no port given (the row's detail holds no protocol)");
    Firewall& firewall = request.machine.firewall;
    const int port = PortParam(request.params.Text(0));
    const std::string protocol = ProtocolParam(request.params.Text(1));
    const PortException& exception = PortWith(firewall, port, protocol);
    std::erase_if(firewall.ports, [&](const PortException& other) { return &other == &exception; });
    return "";
}

std::string FirewallPortEnable(Request& request) {
    const pugi::xml_node root = DocumentParam(request, "Ports");
    Firewall changed = request.machine.firewall;
    for (pugi::xml_node number = root.child("PortNum"); number; number = number.next_sibling("PortNum")) {
        const pugi::xml_node protocol = number.next_sibling("IPProtocol");
        const pugi::xml_node enable = protocol ? protocol.next_sibling("Enable") : pugi::xml_node();
        if (!enable)
            throw CommandError(std::string("no IPProtocol and Enable after PortNum \"") + number.text().as_string() + "\"");
        PortWith(changed, PortParam(number.text().as_string()), ProtocolParam(protocol.text().as_string())).enabled =
            EnableParam(enable.text().as_string());
    }
    request.machine.firewall = std::move(changed);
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
