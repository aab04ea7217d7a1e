/*
 * Reads the page's parameters into port and program exceptions, keys and switches, checking each
 * value on the way. DocumentRoot checks the document's kind, then the small parsers check single
 * values. The first bad value throws CommandError, so a caller gets a complete list or none.
 */
#include "service/firewall_documents.h"

#include <algorithm>
#include <cctype>

#include "service/command_error.h"

namespace service::nftables {

namespace {

pugi::xml_node DocumentRoot(const Params& params, const char* rootName) {
    if (!params.IsDocument() || std::string(params.Root().name()) != rootName)
        throw CommandError(std::string("the parameter is not a ") + rootName + " document");
    return params.Root();
}

// Only the exact texts "1" and "0" pass; an empty element or "true" is refused rather than read as
// off.
bool EnableParam(const pugi::xml_node& element) {
    const std::string text = element.text().as_string();
    if (text != "0" && text != "1") throw CommandError("Enable \"" + text + "\" is not 1 or 0");
    return text == "1";
}

}  // namespace

uint16_t PortNumberParam(const std::string& text) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const size_t first = text.find_first_not_of('0');
    // Counts the digits after leading zeros, so that std::stol never meets a number too long for
    // it. "0080" has two such digits and gives 80; "99999" has five, is converted and fails the
    // range check; a sixth digit makes the port 0, which is refused too.
    const bool small = first == std::string::npos || text.size() - first <= 5;
    const long port = digits && small ? std::stol(text) : 0;
    if (port < 1 || port > 65535) throw CommandError("port number \"" + text + "\" is not from 1 to 65535");
    return static_cast<uint16_t>(port);
}

Protocol ProtocolParam(const std::string& text) {
    std::string upper = text;
    // The character goes in as unsigned char because std::toupper is undefined for negative
    // values, which bytes outside ASCII can be.
    std::ranges::transform(upper, upper.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (upper == "TCP") return Protocol::Tcp;
    if (upper == "UDP") return Protocol::Udp;
    throw CommandError("protocol \"" + text + "\" is not TCP or UDP");
}

std::string ProtocolText(Protocol protocol) { return protocol == Protocol::Tcp ? "TCP" : "UDP"; }

PortException PortExceptionFrom(const Params& params) {
    const pugi::xml_node root = DocumentRoot(params, "PortInfo");
    // Scope and enabled are not read from the document and keep the struct's defaults, "*" and
    // true.
    PortException exception;
    exception.port = PortNumberParam(ChildText(root, "PortNum"));
    exception.protocol = ProtocolParam(ChildText(root, "IPProtocol"));
    exception.name = ChildText(root, "Name");
    if (exception.name.empty()) throw CommandError("no name given for the port exception");
    return exception;
}

PortKey PortKeyFrom(const Params& params) {
    if (params.Count() == 0) throw CommandError("no port given (the row's detail holds no protocol)");
    return {PortNumberParam(params.Text(0)), ProtocolParam(params.Text(1))};
}

std::vector<PortSwitch> PortSwitchesFrom(const Params& params) {
    std::vector<PortSwitch> switches;
    const pugi::xml_node root = DocumentRoot(params, "Ports");
    // The values of a run are siblings rather than children of a common element, so each is looked
    // up forward from the one before it. A document without PortNum gives an empty list.
    for (pugi::xml_node number = root.child("PortNum"); number; number = number.next_sibling("PortNum")) {
        const pugi::xml_node protocol = number.next_sibling("IPProtocol");
        const pugi::xml_node enable = protocol ? protocol.next_sibling("Enable") : pugi::xml_node();
        if (!enable)
            throw CommandError(std::string("no IPProtocol and Enable after PortNum \"") + number.text().as_string() + "\"");
        switches.push_back(
            {{PortNumberParam(number.text().as_string()), ProtocolParam(protocol.text().as_string())}, EnableParam(enable)});
    }
    return switches;
}

std::vector<ProgramSwitch> ProgramSwitchesFrom(const Params& params) {
    std::vector<ProgramSwitch> switches;
    const pugi::xml_node root = DocumentRoot(params, "Apps");
    for (pugi::xml_node path = root.child("AppPath"); path; path = path.next_sibling("AppPath")) {
        const pugi::xml_node enable = path.next_sibling("Enable");
        if (!enable) throw CommandError(std::string("no Enable after AppPath \"") + path.text().as_string() + "\"");
        // The path is passed on as it stands; whether an exception exists for it is checked in
        // SetProgramsEnabled.
        switches.push_back({path.text().as_string(), EnableParam(enable)});
    }
    return switches;
}

}  // namespace service::nftables
