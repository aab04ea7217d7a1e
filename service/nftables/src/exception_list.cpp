/*
 * Turns the firewall's state into the XML list of its exceptions, programs before ports. An
 * exception has no element of its own: its values follow each other directly under Apps or Ports,
 * so a reader can tell entries apart only by their order.
 */
#include "exception_list.h"

#include "service/xml_text.h"

namespace service::nftables {

namespace {

// Shared by both lists, so that Scope and Action stay together in the same order, ahead of Name.
void AppendScopeAndAction(pugi::xml_node parent, const std::string& scope, bool enabled) {
    AppendTextElement(parent, "Scope", scope);
    AppendTextElement(parent, "Action", enabled ? "Enabled" : "Disabled");
}

}  // namespace

std::string ExceptionListAnswer(const FirewallState& state) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Exceptions");
    pugi::xml_node apps = root.append_child("Apps");
    for (const ProgramException& program : state.programs) {
        AppendTextElement(apps, "Path", program.path);
        AppendScopeAndAction(apps, program.scope, program.enabled);
        AppendTextElement(apps, "Name", program.name);
    }
    pugi::xml_node ports = root.append_child("Ports");
    for (const PortException& port : state.ports) {
        AppendTextElement(ports, "Port", std::to_string(port.port));
        AppendTextElement(ports, "Protocol", ProtocolText(port.protocol));
        AppendScopeAndAction(ports, port.scope, port.enabled);
        AppendTextElement(ports, "Name", port.name);
    }
    return DocumentText(document);
}

}  // namespace service::nftables
