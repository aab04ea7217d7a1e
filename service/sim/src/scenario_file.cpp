/*
 * Builds a machine from a scenario's XML and lays a saved state over an existing one. Both go
 * through Parse and then through one reader function per element, which checks ranges, duplicates
 * and references while it fills the structures. The state's adapters and firewall are read by the
 * same functions as the scenario's, so the same rules hold for both. Ages such as an uptime or a
 * lease's are given in seconds before now and become clock times here.
 */
#include "scenario_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <unordered_set>

#include "element_reader.h"
#include "service/ipv4.h"
#include "service/sim_backend.h"

namespace service::sim {
namespace {

const std::set<std::string, std::less<>> kTcpStates = {
    "LISTEN", "SYN_SENT", "SYN_RECEIVED", "ESTABLISHED", "FIN_WAIT1", "FIN_WAIT2",
    "CLOSE_WAIT", "CLOSING", "LAST_ACK", "TIME_WAIT", "CLOSED"};

Millis Seconds(int64_t seconds) { return std::chrono::seconds(seconds); }

// Checks that the text is well-formed and has the expected root element, so that the readers can
// start from a known root.
pugi::xml_document Parse(std::string_view text, const std::string& origin, const char* rootName) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) {
        const std::string_view before = text.substr(0, std::min<size_t>(static_cast<size_t>(result.offset), text.size()));
        throw ScenarioError(origin + ": line " + std::to_string(1 + std::ranges::count(before, '\n')) +
                            ": not well-formed XML: " + result.description());
    }
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != rootName)
        throw ScenarioError(origin + ": the root element must be <" + rootName + ">, not <" + root.name() + ">");
    return document;
}

int64_t CalendarStart(const ElementReader& root) {
    // Without a start the simulated calendar begins at the real present time.
    if (!root.Has("start")) {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    const std::string text = root.Text("start");
    std::tm parts{};
    char zone = 0;
    int consumed = 0;
    // Seven conversions must succeed, as %n is not counted. It stores how many characters were
    // read, and comparing that with the length refuses anything after the Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone, &consumed) != 7 ||
        zone != 'Z' || static_cast<size_t>(consumed) != text.size() || parts.tm_mon < 1 || parts.tm_mon > 12 ||
        parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 59)
        root.Fail("start \"" + text + "\" is not a UTC time like 2026-03-02T08:00:00Z");
    // The C calendar structure counts years from 1900 and months from 0, so 2026-03 becomes 126
    // and 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // Reads the fields as UTC, whatever the time zone of the computer.
    return timegm(&parts);
}

DhcpServer ReadDhcpServer(pugi::xml_node node, const Source& source) {
    const ElementReader reader(node, source, {"server", "pool", "mask", "gateway", "lease", "offerDelay"});
    DhcpServer server;
    server.address = reader.RequiredAddress("server");
    const std::string pool = reader.RequiredText("pool");
    const size_t dash = pool.find('-');
    const auto first = ParseIpv4(pool.substr(0, dash));
    const auto last = dash == std::string::npos ? first : ParseIpv4(pool.substr(dash + 1));
    // Address 0 is refused because an adapter's Ip() gives 0 for having no address.
    if (!first || !last || *first > *last || *first == 0)
        reader.Fail("pool \"" + pool + "\" is not a range like 192.0.2.100-192.0.2.150");
    server.poolFirst = *first;
    server.poolLast = *last;
    server.mask = reader.Mask("mask");
    server.gateway = reader.Address("gateway", 0);
    // The lease is in seconds and the offer delay below in milliseconds. From 2 seconds up, half
    // the lease is at least one whole second, which is the renewal interval.
    server.leaseSeconds = reader.Integer("lease", server.leaseSeconds, 2, kMaxSeconds);
    server.offerDelay = Millis(reader.Integer("offerDelay", server.offerDelay.count(), 0, 3600000));
    return server;
}

// Shared by the static, further and stored addresses. The callers' readers name the attributes
// that belong to each; a gateway of 0 means none.
FixedAddress ReadFixedAddress(const ElementReader& reader) {
    FixedAddress address;
    address.ip = reader.RequiredAddress("ip");
    if (address.ip == 0) reader.Fail("ip 0.0.0.0 is not an address");
    address.mask = reader.Mask("mask");
    address.gateway = reader.Address("gateway", 0);
    return address;
}

// Reads one adapter by itself; clashes with other adapters are for ReadAdapters to find. The DHCP
// server and the fixed address are read first, because the checks on the lease and on further
// addresses look at them.
Adapter ReadAdapter(pugi::xml_node node, const Source& source, Millis now) {
    const ElementReader reader(node, source,
                               {"index", "name", "desc", "mac", "status", "speed", "firewalled", "uptime", "dns"});
    Adapter adapter;
    adapter.index = static_cast<int>(reader.RequiredInteger("index", 0, 0x7FFFFFFF));
    adapter.name = reader.RequiredText("name");
    adapter.desc = reader.Text("desc", adapter.name);
    adapter.mac = reader.Text("mac");
    adapter.status = reader.Text("status", adapter.status);
    adapter.speed = static_cast<uint32_t>(reader.Integer("speed", 0, 0, 0xFFFFFFFFLL));
    adapter.firewalled = reader.Flag("firewalled", true);
    // An uptime of 3600 puts the connection one hour before now.
    adapter.connectedSince = now - Seconds(reader.Integer("uptime", 0, 0, kMaxSeconds));
    adapter.dns = reader.AddressList("dns");
    const std::vector<pugi::xml_node> children = reader.Children({"dhcp", "static", "address", "lease", "stored"});

    if (const auto dhcp = reader.OptionalChild("dhcp")) adapter.dhcpServer = ReadDhcpServer(*dhcp, source);
    const auto fixed = reader.OptionalChild("static");
    const auto lease = reader.OptionalChild("lease");
    // A fixed address is what marks an adapter as not on DHCP, so a lease beside it would never be
    // used.
    if (fixed && lease) reader.Fail("has both <static> and <lease>");
    if (fixed) adapter.fixed = ReadFixedAddress(ElementReader(*fixed, source, {"ip", "mask", "gateway"}));
    if (lease) {
        const ElementReader leaseReader(*lease, source, {"ip", "obtained"});
        // A lease stores only its address and time; mask and gateway are taken from the server.
        if (!adapter.dhcpServer) leaseReader.Fail("a lease needs the adapter's <dhcp> server");
        adapter.lease = Lease{leaseReader.RequiredAddress("ip"),
                              now - Seconds(leaseReader.Integer("obtained", 0, 0, kMaxSeconds))};
        if (adapter.lease->ip == 0) leaseReader.Fail("ip 0.0.0.0 is not an address");
    }
    // With neither address nor lease the adapter starts waiting now. If it has a server, the offer
    // falls due once the offer delay has passed.
    if (!fixed && !lease) adapter.acquiringSince = now;
    for (const pugi::xml_node child : children) {
        if (std::string_view(child.name()) != "address") continue;
        const ElementReader addressReader(child, source, {"ip", "mask"});
        if (!fixed) addressReader.Fail("further addresses need <static> addressing");
        const FixedAddress address = ReadFixedAddress(addressReader);
        // Holds covers the static address and the further ones added so far, so a repeat of either
        // is caught.
        if (adapter.Holds(address.ip)) addressReader.Fail("address " + FormatIpv4(address.ip) + " is given twice");
        adapter.others.push_back({address.ip, address.mask});
    }
    if (const auto stored = reader.OptionalChild("stored")) {
        const ElementReader storedReader(*stored, source, {"ip", "mask", "gateway", "dns"});
        adapter.stored = StoredConfig{ReadFixedAddress(storedReader), storedReader.AddressList("dns")};
    }
    return adapter;
}

// Lists the addresses to compare with other adapters. An adapter still waiting for a lease reports
// 0, which is left out: two waiting adapters would otherwise seem to share an address.
std::vector<uint32_t> HeldAddresses(const Adapter& adapter) {
    std::vector<uint32_t> held;
    if (adapter.Ip() != 0) held.push_back(adapter.Ip());
    for (const OtherAddress& other : adapter.others) held.push_back(other.ip);
    return held;
}

std::vector<Adapter> ReadAdapters(pugi::xml_node node, const Source& source, Millis now) {
    std::vector<Adapter> adapters;
    for (const pugi::xml_node child : ElementReader(node, source, {}).Children({"adapter"})) {
        Adapter adapter = ReadAdapter(child, source, now);
        // Each adapter is compared with those before it, so the later one of a clashing pair is
        // reported. Names must be unique because endpoints and a held rollback refer to adapters
        // by name.
        for (const Adapter& other : adapters) {
            if (other.name == adapter.name) FailAt(child, source, "a second adapter of this name");
            if (other.index == adapter.index) FailAt(child, source, "index " + std::to_string(adapter.index) + " is taken");
            for (const uint32_t ip : HeldAddresses(adapter))
                if (other.Holds(ip)) FailAt(child, source, "address " + FormatIpv4(ip) + " is held by " + other.name);
        }
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

ProcessTable ReadProcesses(pugi::xml_node node, const Source& source) {
    ProcessTable processes;
    for (const pugi::xml_node child : ElementReader(node, source, {}).Children({"process"})) {
        const ElementReader reader(child, source, {"name", "path"});
        // Add refuses a name already listed. Endpoints name their process, so a name must lead to
        // one position.
        if (!processes.Add({reader.RequiredText("name"), reader.RequiredText("path")}))
            reader.Fail("a second process of this name");
    }
    return processes;
}

// Accepts an IPv4 address, a colon and a decimal port. The limit of five digits comes before the
// conversion, so the number always fits an int; 70000 has five digits and is refused by the last
// comparison.
bool IsHostPort(const std::string& text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || !ParseIpv4(text.substr(0, colon))) return false;
    const std::string port = text.substr(colon + 1);
    return !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos &&
           std::stoi(port) <= 65535;
}

// The machine must already hold its adapters and processes, since the endpoint's references are
// checked against them.
Endpoint ReadEndpoint(pugi::xml_node node, const Source& source, const Machine& machine) {
    const bool tcp = std::string_view(node.name()) == "tcp";
    const ElementReader reader(node, source,
                               {"local", "adapter", "port", "remote", "state", "process", "down", "up", "cycle",
                                "lifetime", "offset"});
    Endpoint endpoint;
    endpoint.protocol = tcp ? Protocol::Tcp : Protocol::Udp;
    endpoint.process = reader.RequiredText("process");
    const std::optional<size_t> owner = machine.processes.Find(endpoint.process);
    if (!owner) reader.Fail("process \"" + endpoint.process + "\" is not listed");
    // The position is kept for later use, so the process table must not be reordered once
    // endpoints are read.
    endpoint.owner = *owner;
    // An absent cycle leaves 0, which means always open; a written one starts at 1.
    endpoint.cycleSeconds = reader.Integer("cycle", 0, 1, kMaxSeconds);
    if (endpoint.cycleSeconds > 0) {
        // The endpoint must be closed for at least one second of each cycle: a cycle of 10 allows
        // lifetimes from 1 to 9.
        endpoint.lifetimeSeconds = reader.RequiredInteger("lifetime", 1, endpoint.cycleSeconds - 1);
        endpoint.offsetSeconds = reader.Integer("offset", 0, 0, kMaxSeconds);
    } else if (reader.Has("lifetime") || reader.Has("offset")) {
        reader.Fail("lifetime and offset need a cycle");
    }
    // Equal answers mean both or neither is given; exactly one of them must be.
    if (reader.Has("local") == reader.Has("adapter")) reader.Fail("give either local or adapter with port");
    if (reader.Has("local")) {
        endpoint.local = reader.Text("local");
        if (!IsHostPort(endpoint.local)) reader.Fail("local \"" + endpoint.local + "\" is not like 127.0.0.1:631");
        if (reader.Has("port")) reader.Fail("port goes with adapter, not with local");
    } else {
        endpoint.adapter = reader.RequiredText("adapter");
        if (std::ranges::find(machine.adapters, endpoint.adapter, &Adapter::name) == machine.adapters.end())
            reader.Fail("adapter \"" + endpoint.adapter + "\" is not listed");
        // Each new connection of a cycle takes the next port, so the first one is limited to
        // 65436, leaving 99 higher ports up to 65535. An endpoint that is always open keeps its
        // port and may use the full range.
        endpoint.port = static_cast<int>(reader.RequiredInteger("port", 1, endpoint.cycleSeconds ? 65436 : 65535));
    }
    if (tcp) {
        endpoint.remote = reader.RequiredText("remote");
        endpoint.state = reader.RequiredText("state");
        if (!kTcpStates.contains(endpoint.state)) reader.Fail("state \"" + endpoint.state + "\" is not a TCP state");
    } else {
        // A UDP endpoint need not name a remote side; the default stands for any address and port.
        endpoint.remote = reader.Text("remote", "*:*");
        if (reader.Has("state")) reader.Fail("a UDP endpoint has no state");
    }
    endpoint.downloadKBps = reader.Decimal("down", 0);
    endpoint.uploadKBps = reader.Decimal("up", 0);
    return endpoint;
}

// The spelling must be exact, in capitals, because exceptions are later found by comparing this
// text.
std::string RequiredProtocol(const ElementReader& reader) {
    const std::string protocol = reader.RequiredText("protocol");
    if (protocol != "TCP" && protocol != "UDP") reader.Fail("protocol \"" + protocol + "\" is not TCP or UDP");
    return protocol;
}

// Fills a new firewall through its own methods. No log is open on it, so reading a long list
// records no undo steps.
Firewall ReadFirewall(pugi::xml_node node, const Source& source) {
    const ElementReader reader(node, source, {"on"});
    Firewall firewall;
    firewall.SetOn(reader.Flag("on", true));
    // The sets remember what has been read, so a duplicate is found without searching the growing
    // list for every entry.
    std::unordered_set<std::string> paths;
    std::set<std::pair<int, std::string>> ports;
    for (const pugi::xml_node child : reader.Children({"app", "port"})) {
        if (std::string_view(child.name()) == "app") {
            const ElementReader app(child, source, {"path", "name", "scope", "enabled"});
            const std::string path = app.RequiredText("path");
            if (!paths.insert(path).second) app.Fail("a second exception for this program");
            // The default name is what follows the last slash or backslash: /usr/bin/curl gives
            // curl. Without a separator the search gives npos, and adding 1 wraps it to 0, so the
            // whole path is the name.
            const std::string fileName = path.substr(path.find_last_of("/\\") + 1);
            firewall.AddApp({path, app.Text("name", fileName), app.Text("scope", "*"), app.Flag("enabled", true)});
        } else {
            const ElementReader port(child, source, {"number", "protocol", "name", "scope", "enabled"});
            PortException exception{static_cast<int>(port.RequiredInteger("number", 1, 65535)), RequiredProtocol(port),
                                    port.RequiredText("name"), port.Text("scope", "*"), port.Flag("enabled", true)};
            // The pair is the key, so one number may appear once for TCP and once for UDP. This
            // comes before the exception is moved into the firewall.
            if (!ports.emplace(exception.port, exception.protocol).second) port.Fail("a second exception for this port");
            firewall.AddPort(std::move(exception));
        }
    }
    return firewall;
}

// <rollback due="Unix ms"> with the adapter (in <adapters>) or the firewall it gives back.
HeldState ReadHeldState(pugi::xml_node node, const Source& source, Millis now) {
    const ElementReader reader(node, source, {"due"});
    reader.Children({"adapters", "firewall"});
    HeldState held;
    // A point in Unix time, not an age like the other times, so it is not counted back from now.
    // The limit in seconds is multiplied to give milliseconds.
    held.due = Millis(reader.RequiredInteger("due", 0, kMaxSeconds * 1000));
    if (const auto adapters = reader.OptionalChild("adapters")) {
        std::vector<Adapter> list = ReadAdapters(*adapters, source, now);
        // The adapters element is read as a list, checks included, but must contain exactly one.
        if (list.size() != 1) reader.Fail("a rollback gives back one adapter");
        held.adapter = std::move(list.front());
    }
    if (const auto firewall = reader.OptionalChild("firewall")) held.firewall = ReadFirewall(*firewall, source);
    // Equal means both or neither was given. What is given back is one adapter or the firewall, as
    // ArmRollback holds it.
    if (held.adapter.has_value() == held.firewall.has_value()) reader.Fail("a rollback gives back an adapter or the firewall");
    return held;
}

// The kind is settled before text and delay, because their defaults depend on it.
Fault ReadFault(pugi::xml_node node, const Source& source) {
    const ElementReader reader(node, source, {"command", "kind", "text", "delay", "count"});
    Fault fault;
    const std::string name = reader.RequiredText("command");
    const CommandInfo* info = FindCommand(FromUtf8(name).str());
    if (!info) reader.Fail("command \"" + name + "\" is not a command of the service");
    fault.command = info->command;
    const std::string kind = reader.RequiredText("kind");
    if (kind == "empty") fault.kind = Fault::Kind::Empty;
    else if (kind == "notxml") fault.kind = Fault::Kind::NotXml;
    else if (kind == "error") fault.kind = Fault::Kind::Error;
    else if (kind == "delay") fault.kind = Fault::Kind::Delay;
    else reader.Fail("kind \"" + kind + "\" is not empty, notxml, error or delay");
    // The default for notxml ends in an open angle bracket, so it cannot be parsed as XML.
    fault.text = reader.Text("text", fault.kind == Fault::Kind::NotXml ? "this answer is not XML <" : "injected fault");
    // Without a delay given, a delay fault waits 2000 ms and the other kinds do not wait.
    fault.delay = Millis(reader.Integer("delay", fault.kind == Fault::Kind::Delay ? 2000 : 0, 0, 600000));
    // An absent count leaves -1, which means the fault strikes every time.
    fault.remaining = static_cast<int>(reader.Integer("count", -1, 1, 1000000));
    return fault;
}

// A state may replace the adapters that the scenario's endpoints were checked against, so the
// names are checked again. Endpoints with a local address have no adapter name and are passed
// over.
void CheckEndpointAdapters(const std::vector<Endpoint>& endpoints, const std::vector<Adapter>& adapters,
                           const Source& source, pugi::xml_node root) {
    for (const Endpoint& endpoint : endpoints) {
        if (!endpoint.adapter.empty() && std::ranges::find(adapters, endpoint.adapter, &Adapter::name) == adapters.end())
            FailAt(root, source, "endpoints use adapter \"" + endpoint.adapter + "\", which the state does not list");
    }
}

}  // namespace

// Builds the whole machine in a local, so a failed check yields no half-read machine.
Machine ReadScenario(std::string_view text, const std::string& origin, Millis now) {
    const Source source{origin, text};
    const pugi::xml_document document = Parse(text, origin, "scenario");
    const ElementReader root(document.document_element(), source, {"seed", "start"});
    Machine machine;
    machine.seed = static_cast<uint64_t>(root.Integer("seed", 1, 0, 0x7FFFFFFFFFFFFFFFLL));
    machine.calendarStart = CalendarStart(root);
    // Pairs with calendarStart: this clock value is the moment at which the calendar shows the
    // start time.
    machine.loadedAt = now;
    root.Children({"adapters", "resolver", "processes", "endpoints", "firewall", "faults"});
    // Adapters and processes come before the endpoints, which refer to both; reading endpoints
    // first would refuse every valid reference.
    if (const auto adapters = root.OptionalChild("adapters")) machine.adapters = ReadAdapters(*adapters, source, now);
    if (const auto resolver = root.OptionalChild("resolver"))
        machine.resolver = ElementReader(*resolver, source, {"servers"}).AddressList("servers");
    if (const auto processes = root.OptionalChild("processes")) machine.processes = ReadProcesses(*processes, source);
    if (const auto endpoints = root.OptionalChild("endpoints")) {
        for (const pugi::xml_node child : ElementReader(*endpoints, source, {}).Children({"tcp", "udp"}))
            machine.endpoints.push_back(ReadEndpoint(child, source, machine));
    }
    if (const auto firewall = root.OptionalChild("firewall")) machine.firewall = ReadFirewall(*firewall, source);
    if (const auto faults = root.OptionalChild("faults")) {
        for (const pugi::xml_node child : ElementReader(*faults, source, {}).Children({"fault"}))
            machine.faults.push_back(ReadFault(child, source));
    }
    return machine;
}

// Reads and checks everything before it touches the machine, so a refused state file leaves the
// machine as it was.
void ReadState(Machine& machine, std::string_view text, const std::string& origin, Millis now) {
    const Source source{origin, text};
    const pugi::xml_document document = Parse(text, origin, "state");
    const ElementReader root(document.document_element(), source, {});
    root.Children({"adapters", "firewall", "rollback"});
    std::optional<std::vector<Adapter>> adapters;
    std::optional<Firewall> firewall;
    if (const auto node = root.OptionalChild("adapters")) adapters = ReadAdapters(*node, source, now);
    if (const auto node = root.OptionalChild("firewall")) firewall = ReadFirewall(*node, source);
    std::optional<HeldState> held;
    if (const auto node = root.OptionalChild("rollback")) held = ReadHeldState(*node, source, now);
    // Uses the adapters the machine is about to have: those of the file, or its present ones if
    // the file lists none.
    CheckEndpointAdapters(machine.endpoints, adapters ? *adapters : machine.adapters, source, document.document_element());
    // A part the file leaves out keeps its present value, unlike the rollback below, which is
    // cleared when absent.
    if (adapters) machine.adapters = std::move(*adapters);
    if (firewall) machine.firewall = std::move(*firewall);
    machine.held = std::move(held);  // the file holds the one armed rollback, or none
}

}  // namespace service::sim
