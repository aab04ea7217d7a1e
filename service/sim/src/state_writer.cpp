// Writing the state file: the adapters and the firewall in scenario syntax, times relative to now.
#include <algorithm>
#include <chrono>
#include <string>

#include "scenario_file.h"
#include "service/ipv4.h"
#include "service/xml_text.h"

namespace service::sim {
namespace {

// Within the bound the reader accepts: an adapter up for the longest time stays up that long.
std::string SecondsBefore(Millis now, Millis time) {
    // Part seconds are dropped: 5000 ms against 1500 ms gives 3. A time later than now would be
    // negative and is written as 0.
    const int64_t seconds = std::chrono::floor<std::chrono::seconds>(now - time).count();
    return std::to_string(std::clamp<int64_t>(seconds, 0, kMaxSeconds));
}

std::string AddressList(const std::vector<uint32_t>& addresses) {
    std::string text;
    for (const uint32_t address : addresses) text += (text.empty() ? "" : " ") + FormatIpv4(address);
    return text;
}

// append_attribute does not look for an existing attribute of that name, so a caller must set each
// name once per node. pugixml copies the value, which lets callers pass temporaries.
void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.c_str());
}

// Serves both the static and the stored element, so the two keep the same attribute names.
void WriteFixed(pugi::xml_node node, const FixedAddress& address) {
    SetAttribute(node, "ip", FormatIpv4(address.ip));
    SetAttribute(node, "mask", FormatIpv4(address.mask));
    // A gateway of 0 stands for none and is left out instead of being written as 0.0.0.0.
    if (address.gateway) SetAttribute(node, "gateway", FormatIpv4(address.gateway));
}

void WriteAdapter(pugi::xml_node parent, const Adapter& adapter, Millis now) {
    pugi::xml_node node = parent.append_child("adapter");
    SetAttribute(node, "index", std::to_string(adapter.index));
    SetAttribute(node, "name", adapter.name);
    SetAttribute(node, "desc", adapter.desc);
    SetAttribute(node, "mac", adapter.mac);
    SetAttribute(node, "status", adapter.status);
    SetAttribute(node, "speed", std::to_string(adapter.speed));
    SetAttribute(node, "firewalled", adapter.firewalled ? "yes" : "no");
    SetAttribute(node, "uptime", SecondsBefore(now, adapter.connectedSince));
    if (!adapter.dns.empty()) SetAttribute(node, "dns", AddressList(adapter.dns));
    if (const auto& server = adapter.dhcpServer) {
        pugi::xml_node dhcp = node.append_child("dhcp");
        SetAttribute(dhcp, "server", FormatIpv4(server->address));
        SetAttribute(dhcp, "pool", FormatIpv4(server->poolFirst) + "-" + FormatIpv4(server->poolLast));
        SetAttribute(dhcp, "mask", FormatIpv4(server->mask));
        if (server->gateway) SetAttribute(dhcp, "gateway", FormatIpv4(server->gateway));
        SetAttribute(dhcp, "lease", std::to_string(server->leaseSeconds));
        SetAttribute(dhcp, "offerDelay", std::to_string(server->offerDelay.count()));
    }
    if (adapter.fixed) WriteFixed(node.append_child("static"), *adapter.fixed);
    for (const OtherAddress& other : adapter.others) {
        pugi::xml_node address = node.append_child("address");
        SetAttribute(address, "ip", FormatIpv4(other.ip));
        SetAttribute(address, "mask", FormatIpv4(other.mask));
    }
    if (adapter.lease) {
        pugi::xml_node lease = node.append_child("lease");
        SetAttribute(lease, "ip", FormatIpv4(adapter.lease->ip));
        SetAttribute(lease, "obtained", SecondsBefore(now, adapter.lease->obtained));
    }
    if (adapter.stored) {
        pugi::xml_node stored = node.append_child("stored");
        WriteFixed(stored, adapter.stored->address);
        if (!adapter.stored->dns.empty()) SetAttribute(stored, "dns", AddressList(adapter.stored->dns));
    }
}

void WriteFirewall(pugi::xml_node parent, const Firewall& firewall);

void WriteHeld(pugi::xml_node parent, const HeldState& held, Millis now) {
    pugi::xml_node node = parent.append_child("rollback");
    SetAttribute(node, "due", std::to_string(held.due.count()));
    if (held.adapter) WriteAdapter(node.append_child("adapters"), *held.adapter, now);
    if (held.firewall) WriteFirewall(node, *held.firewall);
}

// Exceptions are written in list order, programs before ports. A disabled one is kept with
// enabled="no", since leaving it out would delete it from the file.
void WriteFirewall(pugi::xml_node parent, const Firewall& firewall) {
    pugi::xml_node node = parent.append_child("firewall");
    SetAttribute(node, "on", firewall.On() ? "yes" : "no");
    for (const AppException& app : firewall.Apps()) {
        pugi::xml_node element = node.append_child("app");
        SetAttribute(element, "path", app.path);
        SetAttribute(element, "name", app.name);
        SetAttribute(element, "scope", app.scope);
        SetAttribute(element, "enabled", app.enabled ? "yes" : "no");
    }
    for (const PortException& port : firewall.Ports()) {
        pugi::xml_node element = node.append_child("port");
        SetAttribute(element, "number", std::to_string(port.port));
        SetAttribute(element, "protocol", port.protocol);
        SetAttribute(element, "name", port.name);
        SetAttribute(element, "scope", port.scope);
        SetAttribute(element, "enabled", port.enabled ? "yes" : "no");
    }
}

}  // namespace

std::string WriteState(const Machine& machine, Millis now) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("state");
    pugi::xml_node adapters = root.append_child("adapters");
    for (const Adapter& adapter : machine.adapters) WriteAdapter(adapters, adapter, now);
    WriteFirewall(root, machine.firewall);
    if (machine.held) WriteHeld(root, *machine.held, now);
    return DocumentText(document);
}

}  // namespace service::sim
