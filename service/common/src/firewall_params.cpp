/*
 * Reads the firewall commands' parameters into typed keys and switches, and builds the documents
 * that carry them. The small readers for port, protocol and Enable each check one text and throw
 * CommandError; the readers for whole commands fetch the texts from Params and combine them. The
 * list readers return only after every run has passed, so a caller never receives part of a list.
 * The document builders write the element names that the readers look up, and the two must be
 * changed together.
 */
#include "service/firewall_params.h"

#include <algorithm>
#include <cctype>

#include "service/command_error.h"
#include "service/xml_text.h"

namespace service {
namespace {

// The lambda takes unsigned char because toupper is undefined for negative values, which bytes of
// non-ASCII text would be where char is signed.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return upper;
}

}  // namespace

// Leading zeros are cut before the length is judged: "000000000080" leaves "80" and gives 80. Text
// that cannot be a port becomes 0 and falls to the same range check as real numbers: "", "8a" and
// "0000" all end there.
uint16_t ReadPortNumber(std::string_view text) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    const size_t first = text.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? std::string_view() : text.substr(first);
    // At most five significant digits reach stol, so it cannot overflow and throw its own
    // exception type. "99999" is converted and then refused by the range check; "100000" has six
    // digits and is refused as 0.
    const long port =
        digits && significant.size() <= 5 && !significant.empty() ? std::stol(std::string(significant)) : 0;
    if (port < 1 || port > 65535)
        throw CommandError("port number \"" + std::string(text) + "\" is not from 1 to 65535");
    return static_cast<uint16_t>(port);
}

Protocol ReadProtocol(std::string_view text) {
    const std::string upper = Upper(text);
    if (upper == "TCP") return Protocol::Tcp;
    if (upper == "UDP") return Protocol::Udp;
    throw CommandError("protocol \"" + std::string(text) + "\" is not TCP or UDP");
}

std::string ProtocolText(Protocol protocol) { return protocol == Protocol::Tcp ? "TCP" : "UDP"; }

std::string PortText(const PortKey& key) { return std::to_string(key.port) + " (" + ProtocolText(key.protocol) + ")"; }

// Exactly one character is accepted; "true", "01" or an empty text throw instead of counting as
// off.
bool ReadEnable(std::string_view text) {
    if (text != "0" && text != "1") throw CommandError("Enable \"" + std::string(text) + "\" is not 1 or 0");
    return text == "1";
}

// Only emptiness is checked; whether the program exists is not looked at.
std::string ReadProgramPath(const Params& params) {
    const std::string& path = params.Text(0);
    if (path.empty()) throw CommandError("no program path given");
    return path;
}

// For "C:\Tools\a.exe" the last separator is at 8, so the name starts at 9: "a.exe". Without a
// separator find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole text. A path
// ending in a separator gives an empty name.
std::string ProgramName(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }

// Port and protocol are read before the name is tested, so the error about a missing name can
// quote a valid port.
PortAddition ReadPortInfo(const Params& params) {
    const pugi::xml_node root = params.Document("PortInfo");
    PortAddition addition{{ReadPortNumber(ChildText(root, "PortNum")), ReadProtocol(ChildText(root, "IPProtocol"))},
                          ChildText(root, "Name")};
    if (addition.name.empty()) throw CommandError("no name given for port " + PortText(addition.key));
    return addition;
}

// The port is fetched with Text, not Number, so it is judged by the same digit rules as in the
// documents. No items at all gets its own message; a port without a protocol fails in Text(1).
PortKey ReadPortRemoval(const Params& params) {
    if (params.Count() == 0) throw CommandError("no port given (the row's detail holds no protocol)");
    return {ReadPortNumber(params.Text(0)), ReadProtocol(params.Text(1))};
}

// The elements lie flat under the root, so each PortNum starts a run and its partners are found
// among the siblings after it. A root without any PortNum gives an empty list, not an error.
std::vector<PortSwitch> ReadPortSwitches(const Params& params) {
    std::vector<PortSwitch> switches;
    const pugi::xml_node root = params.Document("Ports");
    for (pugi::xml_node number = root.child("PortNum"); number; number = number.next_sibling("PortNum")) {
        const pugi::xml_node protocol = number.next_sibling("IPProtocol");
        // A missing protocol leaves enable null as well, so the single test below covers both.
        const pugi::xml_node enable = protocol ? protocol.next_sibling("Enable") : pugi::xml_node();
        if (!enable)
            throw CommandError(std::string("no IPProtocol and Enable after PortNum \"") + number.text().as_string() +
                               "\"");
        switches.push_back({{ReadPortNumber(number.text().as_string()), ReadProtocol(protocol.text().as_string())},
                            ReadEnable(enable.text().as_string())});
    }
    return switches;
}

// Works like ReadPortSwitches with two elements to a run. The path is taken over as written, and
// any Enable value other than "1" or "0" makes the whole document fail.
std::vector<ProgramSwitch> ReadProgramSwitches(const Params& params) {
    std::vector<ProgramSwitch> switches;
    const pugi::xml_node root = params.Document("Apps");
    for (pugi::xml_node path = root.child("AppPath"); path; path = path.next_sibling("AppPath")) {
        const pugi::xml_node enable = path.next_sibling("Enable");
        if (!enable) throw CommandError(std::string("no Enable after AppPath \"") + path.text().as_string() + "\"");
        switches.push_back({path.text().as_string(), ReadEnable(enable.text().as_string())});
    }
    return switches;
}

// Number and protocol are plain texts written without a check, so a sender can produce spellings
// such as "0080" or "tcp" that a PortKey could not hold.
std::string PortInfoDocument(const std::string& number, const std::string& protocol, const std::string& name) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("PortInfo");
    AppendTextElement(root, "PortNum", number);
    AppendTextElement(root, "IPProtocol", protocol);
    AppendTextElement(root, "Name", name);
    return DocumentText(document);
}

// Writes the three elements of a run side by side without a wrapper, in the order ReadPortSwitches
// searches for them.
std::string PortSwitchesDocument(const std::vector<PortSwitch>& switches) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Ports");
    for (const PortSwitch& change : switches) {
        AppendTextElement(root, "PortNum", std::to_string(change.key.port));
        AppendTextElement(root, "IPProtocol", ProtocolText(change.key.protocol));
        AppendTextElement(root, "Enable", change.enabled ? "1" : "0");
    }
    return DocumentText(document);
}

// Enable must follow its AppPath, because ReadProgramSwitches searches forward from the path.
std::string ProgramSwitchesDocument(const std::vector<ProgramSwitch>& switches) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Apps");
    for (const ProgramSwitch& change : switches) {
        AppendTextElement(root, "AppPath", change.path);
        AppendTextElement(root, "Enable", change.enabled ? "1" : "0");
    }
    return DocumentText(document);
}

}  // namespace service
