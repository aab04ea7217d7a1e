#include "firewalld.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <utility>

#include <pugixml.hpp>

#include "service/command_error.h"
#include "service/firewall_params.h"
#include "service/xml_text.h"

namespace service::linux_system::managers {

namespace {

using PortList = std::vector<std::pair<std::string, std::string>>;  // (port, protocol) as firewalld has them

constexpr const char* kPortRecordPrefix = "netpages-port-";
constexpr const char* kProgramPrefix = "netpages-app-";

// "Off": everything accepted first, before any of the zone's own rules.
const std::vector<std::string> kOffRules = {
    R"(rule priority="-32768" family="ipv4" source address="0.0.0.0/0" accept)",
    R"(rule priority="-32768" family="ipv6" source address="::/0" accept)"};

BusObject Main() { return FirewalldMain(); }
BusObject ZoneApi() { return FirewalldZones(); }
BusObject Config() { return FirewalldConfig(); }
BusObject ConfigService(const std::string& path) { return FirewalldConfigService(path); }

PortList Ports(GVariant* array) {
    PortList ports;
    if (!array) return ports;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const gchar* port = nullptr;
    const gchar* protocol = nullptr;
    while (g_variant_iter_next(&iter, "(&s&s)", &port, &protocol)) ports.emplace_back(port, protocol);
    return ports;
}

// The result is a floating reference, meant to be put straight into another builder, which takes
// it over.
GVariant* PortsVariant(const PortList& ports) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ss)"));
    for (const auto& [port, protocol] : ports) g_variant_builder_add(&builder, "(ss)", port.c_str(), protocol.c_str());
    return g_variant_builder_end(&builder);
}

std::string Lower(std::string text) {
    // Taking the character as unsigned keeps bytes above 127, as in UTF-8 names, from reaching
    // tolower() as negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string ProtocolWord(Protocol protocol) { return protocol == Protocol::Tcp ? "tcp" : "udp"; }

// A single TCP or UDP port as the page can show it; ranges and other protocols are not.
std::optional<PortKey> KeyOf(const std::string& port, const std::string& protocol) {
    if (protocol != "tcp" && protocol != "udp") return std::nullopt;
    try {
        return PortKey{ReadPortNumber(port), protocol == "tcp" ? Protocol::Tcp : Protocol::Udp};
    } catch (const CommandError&) {
        return std::nullopt;
    }
}

// A rich rule that opens one port to one source, as firewalld writes it back.
struct PortRule {
    // What PortRuleOf() reads from a rule: the port as the key for finding its row, and the one
    // source it is open to.
    PortKey key;
    std::string source;
};

std::optional<PortRule> PortRuleOf(const std::string& rule) {
    // The whole rule has to have this form. A rule with a priority, a log clause or another action
    // is not listed, and so is not removed by ClosePort() either; that also keeps the two "off"
    // rules out of the list.
    static const std::regex form(
        R"re(rule family="ipv[46]" source address="([^"]+)" port port="(\d+)" protocol="(tcp|udp)" accept)re");
    std::smatch parts;
    if (!std::regex_match(rule, parts, form)) return std::nullopt;
    const auto key = KeyOf(parts[2], parts[3]);
    if (!key) return std::nullopt;
    return PortRule{*key, parts[1]};
}

std::string PortRuleText(const PortKey& key, const std::string& source) {
    // The text has to have the form that PortRuleOf() reads, or a port opened here would be
    // missing from the next list. A colon in the source selects the family: with one it is ipv6,
    // otherwise ipv4.
    return std::string("rule family=\"") + (source.find(':') == std::string::npos ? "ipv4" : "ipv6") +
           "\" source address=\"" + source + "\" port port=\"" + std::to_string(key.port) + "\" protocol=\"" +
           ProtocolWord(key.protocol) + "\" accept";
}

std::vector<std::string> ScopeSources(const std::string& scope) {
    std::vector<std::string> sources;
    std::string item;
    // The added comma ends the last item. Empty items are dropped, so "A,,B" gives A and B, and an
    // empty scope gives none.
    for (char c : scope + ",") {
        if (c != ',') item += c;
        else if (!item.empty()) sources.push_back(std::exchange(item, {}));
    }
    return sources;
}

// Stands before the scope in a record's description. PortRows() cuts it off again, so a change of
// this text would make existing records read as scope "*".
constexpr const char* kRecordScope = "netpages port exception; scope: ";

std::string KeyText(const PortKey& key) { return std::to_string(key.port) + "/" + ProtocolText(key.protocol); }
// One record per port and protocol: TCP port 8080 gives "netpages-port-8080-tcp".
std::string RecordName(const PortKey& key) {
    return kPortRecordPrefix + std::to_string(key.port) + "-" + ProtocolWord(key.protocol);
}
bool SameKey(const PortKey& a, const PortKey& b) { return a.port == b.port && a.protocol == b.protocol; }

std::string PortItem(const PortKey& key) { return std::to_string(key.port) + "/" + ProtocolWord(key.protocol); }

// A service definition of ours, as addService2 takes it.
Variant ServiceSettings(const std::string& shortName, const std::string& description, const PortList& ports) {
    GVariantBuilder settings;
    g_variant_builder_init(&settings, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&settings, "{sv}", "short", g_variant_new_string(shortName.c_str()));
    g_variant_builder_add(&settings, "{sv}", "description", g_variant_new_string(description.c_str()));
    g_variant_builder_add(&settings, "{sv}", "ports", PortsVariant(ports));
    return Own(g_variant_builder_end(&settings));
}

}  // namespace

// One entry of the port list, merged from zone ports, rich rules, the zones' services and our own
// records. It also notes how the port is opened, which ClosePort() needs.
struct Firewalld::Row {
    PortKey key;
    std::string name;
    bool enabled = true;
    std::string userService;  // the user's own service that opens it, "" for a zone port
    std::string scope = "*";  // "*", or the source addresses of the rich rules that open it
    bool zonePort = false;
    // Kept word for word as firewalld gave them, because a rule is removed by its text.
    std::vector<std::string> richRules;
};

// A program exception, stored as a firewalld service: the full path is its description and the
// file name its short name. The path identifies the program.
struct Firewalld::Program {
    std::string service;
    std::string path;
    std::string name;
    // True when the service is in at least one of the concerned zones. A disabled program keeps
    // its service but is in none of them.
    bool enabled = false;
    PortList ports;
};

// Builds the service name from a readable part and a hash. "/opt/My App/Tool_2" gives
// "netpages-app-tool2-" and eight hex digits. The file name is lowered, stripped to letters,
// digits and hyphens and cut to 32 characters; the hash covers the full path, so equal file names
// in different folders get different names.
std::string ProgramServiceName(const std::string& path) {
    std::string base;
    for (char c : Lower(std::filesystem::path(path).filename().string()))
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') base += c;
    uint32_t hash = 2166136261u;  // FNV-1a
    // The multiplication is meant to wrap at 32 bits.
    for (unsigned char c : path) hash = (hash ^ c) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return kProgramPrefix + base.substr(0, 32) + "-" + hex;
}

Firewalld::Firewalld(BusConnection& bus, ListeningSockets listening, std::filesystem::path stateFolder,
                     std::chrono::milliseconds refreshInterval)
    : m_bus(bus),
      m_steps(bus, std::move(stateFolder)),
      m_listening(std::move(listening)),
      m_refreshInterval(refreshInterval) {
    m_refresher = std::thread([this] { RefreshLoop(); });
}

void Firewalld::Recover() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.Recover();
}

Firewalld::~Firewalld() {
    {
        // The flag is set under the lock so that the loop cannot miss it between testing it and
        // going to sleep. The lock is released before the join, since the loop needs it to wake up
        // and leave.
        std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_refresher.join();
}

void Firewalld::RefreshLoop() {
    std::unique_lock<std::mutex> hold(m_lock);
    // The wait returns false when the interval has passed, which means another look, and true when
    // stopping. The lock is free only during the wait, so a look and a command never mix.
    while (!m_wake.wait_for(hold, m_refreshInterval, [this] { return m_stopping; })) {
        if (!m_programsEnabled) continue;  // nothing to look at until a command showed one
        try {
            RefreshNow();
        } catch (const std::exception&) {
            // firewalld gone or refusing: the next command says so; the next look may succeed.
        }
    }
}

// The zones that changes apply to: the active ones with at least one interface, or else the
// default zone. An active zone bound to sources alone is not among them.
std::vector<std::string> Firewalld::ConcernedZones() {
    Variant reply = m_bus.Call(ZoneApi(), "getActiveZones", nullptr);
    std::vector<std::string> zones;
    GVariantIter iter;
    Variant active = Own(g_variant_get_child_value(reply.get(), 0));
    g_variant_iter_init(&iter, active.get());
    const gchar* zone = nullptr;
    GVariant* what = nullptr;
    while (g_variant_iter_next(&iter, "{&s@a{sas}}", &zone, &what)) {
        Variant interfaces(g_variant_lookup_value(what, "interfaces", G_VARIANT_TYPE("as")));
        if (interfaces && g_variant_n_children(interfaces.get()) > 0) zones.emplace_back(zone);
        // The zone's name is borrowed, but this value comes with a reference of its own in each
        // round.
        g_variant_unref(what);
    }
    if (zones.empty()) {
        const gchar* fallback = nullptr;
        Variant defaultZone = m_bus.Call(Main(), "getDefaultZone", nullptr);
        g_variant_get(defaultZone.get(), "(&s)", &fallback);
        zones.emplace_back(fallback);
    }
    return zones;
}

// On only while no zone holds our rules, at runtime or permanently: rules left in a zone the
// interfaces have left would accept everything again once they return.
bool Firewalld::IsOn() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (HoldsOffRules(false)) return false;
    try {
        return !HoldsOffRules(true);
    } catch (const NotAuthorized&) {
        // A user who may look at the firewall but not at its configuration: what is in force
        // now is what they can be told.
        return true;
    }
}

bool Firewalld::HoldsOffRules(bool permanent) {
    for (const std::string& zone : m_steps.Zones(permanent))
        for (const std::string& rule : kOffRules)
            if (m_steps.Has({zone, permanent, ZoneItemKind::RichRule, rule})) return true;
    return false;
}

// Off opens the zones concerned; on closes every zone, wherever the interfaces were before.
void Firewalld::SetEnabled(bool on) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.Change([&] {
        if (!on) {
            for (const std::string& rule : kOffRules) SetRichRule(ConcernedZones(), rule, true);
            return;
        }
        for (const bool permanent : {false, true})
            for (const std::string& zone : m_steps.Zones(permanent))
                for (const std::string& rule : kOffRules) m_steps.Set({zone, permanent, ZoneItemKind::RichRule, rule}, false);
    });
}

// At runtime and in the permanent configuration alike.
void Firewalld::SetZoneItem(const std::vector<std::string>& zones, ZoneItemKind kind, const std::string& item, bool in) {
    for (const std::string& zone : zones)
        for (const bool permanent : {false, true}) m_steps.Set({zone, permanent, kind, item}, in);
}

void Firewalld::SetRichRule(const std::vector<std::string>& zones, const std::string& rule, bool in) {
    SetZoneItem(zones, ZoneItemKind::RichRule, rule, in);
}

// Lets the port in: a zone port for scope any, else a rich rule per source.
void Firewalld::OpenPort(const std::vector<std::string>& zones, const PortKey& key, const std::string& scope) {
    if (scope == "*") {
        SetZoneItem(zones, ZoneItemKind::Port, PortItem(key), true);
        return;
    }
    for (const std::string& source : ScopeSources(scope)) SetRichRule(zones, PortRuleText(key, source), true);
}

// Lets it in no more: its zone port and every rich rule that opens it.
void Firewalld::ClosePort(const std::vector<std::string>& zones, const Row& row) {
    if (row.zonePort) SetZoneItem(zones, ZoneItemKind::Port, PortItem(row.key), false);
    for (const std::string& rule : row.richRules) SetRichRule(zones, rule, false);
}

// Builds the port list in three parts: the ports of the user's services, the open ports of the
// zones, and the disabled exceptions from our records. Callers rely on the services coming first.
std::vector<Firewalld::Row> Firewalld::PortRows(const std::vector<std::string>& zones) {
    std::vector<Row> services;
    std::vector<Row> ports;
    std::set<std::string> seenServices;
    for (const std::string& zone : zones) {
        Variant reply = m_bus.Call(ZoneApi(), "getZoneSettings2", g_variant_new("(s)", zone.c_str()));
        Variant settings = Own(g_variant_get_child_value(reply.get(), 0));
        for (const auto& [port, protocol] : Ports(Entry(settings.get(), "ports").get())) {
            const auto key = KeyOf(port, protocol);
            // The same port in several zones makes one row. Ranges and other protocols have no key
            // and are left out.
            if (key && std::none_of(ports.begin(), ports.end(), [&](const Row& row) { return SameKey(row.key, *key); }))
                ports.push_back({*key, KeyText(*key), true, "", "*", true, {}});
        }
        for (const std::string& rule : Strings(Entry(settings.get(), "rules_str").get())) {
            const auto opened = PortRuleOf(rule);
            if (!opened) continue;
            // The row may come from a zone port or an earlier rule, also one of an earlier zone.
            auto row = std::find_if(ports.begin(), ports.end(), [&](const Row& r) { return SameKey(r.key, opened->key); });
            if (row == ports.end()) {
                ports.push_back({opened->key, KeyText(opened->key), true, "", opened->source, false, {rule}});
                continue;
            }
            // Each rule's text is kept even if its source is known already, so that closing the
            // port removes them all.
            row->richRules.push_back(rule);
            const std::vector<std::string> sources = ScopeSources(row->scope);
            // A zone port is open to everyone, so its scope stays "*". Otherwise new sources are
            // appended: rules for A, B and A again give "A,B".
            if (!row->zonePort && std::find(sources.begin(), sources.end(), opened->source) == sources.end())
                row->scope += "," + opened->source;
        }
        for (const std::string& service : Strings(Entry(settings.get(), "services").get())) {
            // Our own services are left out here, as programs are listed by Programs(). A service
            // found in several zones is read once.
            if (service.rfind("netpages-", 0) == 0 || !seenServices.insert(service).second) continue;
            Variant definition = m_bus.Call(Main(), "getServiceSettings2", g_variant_new("(s)", service.c_str()));
            Variant values = Own(g_variant_get_child_value(definition.get(), 0));
            // A service with three single ports gives three rows. The service's name in
            // userService is what later keeps RemovePort() and SetPortsEnabled() from changing
            // them.
            for (const auto& [port, protocol] : Ports(Entry(values.get(), "ports").get()))
                if (const auto key = KeyOf(port, protocol)) services.push_back({*key, service, true, service, "*", false, {}});
        }
    }
    // Our records name the zone ports the page added and keep the disabled ones.
    std::vector<Row> disabled;
    // Records exist in the permanent configuration only, so they are looked for there and not in
    // the zones.
    Variant names = m_bus.Call(Config(), "getServiceNames", nullptr);
    for (const std::string& name : Strings(Own(g_variant_get_child_value(names.get(), 0)).get())) {
        if (name.rfind(kPortRecordPrefix, 0) != 0) continue;
        Variant path = m_bus.Call(Config(), "getServiceByName", g_variant_new("(s)", name.c_str()));
        const gchar* servicePath = nullptr;
        g_variant_get(path.get(), "(&o)", &servicePath);
        Variant reply = m_bus.Call(ConfigService(servicePath), "getSettings2", nullptr);
        Variant settings = Own(g_variant_get_child_value(reply.get(), 0));
        const PortList recorded = Ports(Entry(settings.get(), "ports").get());
        // A record holds one port, so the first is the one that counts. One without a readable
        // port is passed over.
        const auto key = recorded.empty() ? std::nullopt : KeyOf(recorded[0].first, recorded[0].second);
        if (!key) continue;
        const std::string shortName = StringEntry(settings.get(), "short");
        const std::string description = StringEntry(settings.get(), "description");
        // A description that does not begin with our text is taken as scope "*".
        const std::string scope = description.rfind(kRecordScope, 0) == 0 ? description.substr(std::strlen(kRecordScope)) : "*";
        const auto open = std::find_if(ports.begin(), ports.end(), [&](const Row& row) { return SameKey(row.key, *key); });
        // For an open port the zone decides the scope and the record gives only the name. A record
        // whose port is not open is a disabled exception, and then the recorded scope is all there
        // is.
        if (open != ports.end()) open->name = shortName;
        else disabled.push_back({*key, shortName, false, "", scope.empty() ? "*" : scope, false, {}});
    }
    services.insert(services.end(), ports.begin(), ports.end());
    services.insert(services.end(), disabled.begin(), disabled.end());
    return services;
}

std::vector<Firewalld::Program> Firewalld::Programs(const std::vector<std::string>& zones) {
    // Services of all the zones together, so being in one of them is enough for a program to count
    // as enabled.
    std::set<std::string> inZones;
    for (const std::string& zone : zones) {
        Variant reply = m_bus.Call(ZoneApi(), "getServices", g_variant_new("(s)", zone.c_str()));
        for (std::string& service : Strings(Own(g_variant_get_child_value(reply.get(), 0)).get()))
            inZones.insert(std::move(service));
    }
    std::vector<Program> programs;
    Variant names = m_bus.Call(Config(), "getServiceNames", nullptr);
    for (const std::string& name : Strings(Own(g_variant_get_child_value(names.get(), 0)).get())) {
        if (name.rfind(kProgramPrefix, 0) != 0) continue;
        Variant path = m_bus.Call(Config(), "getServiceByName", g_variant_new("(s)", name.c_str()));
        const gchar* servicePath = nullptr;
        g_variant_get(path.get(), "(&o)", &servicePath);
        Variant reply = m_bus.Call(ConfigService(servicePath), "getSettings2", nullptr);
        Variant settings = Own(g_variant_get_child_value(reply.get(), 0));
        programs.push_back({name, StringEntry(settings.get(), "description"), StringEntry(settings.get(), "short"),
                            inZones.count(name) > 0, Ports(Entry(settings.get(), "ports").get())});
    }
    // Each reading brings the flag up to date, and with it the refresh thread, which makes no
    // calls while no program is enabled.
    m_programsEnabled = std::any_of(programs.begin(), programs.end(), [](const Program& p) { return p.enabled; });
    return programs;
}

void Firewalld::SetZoneService(const std::vector<std::string>& zones, const std::string& service, bool in) {
    for (const std::string& zone : zones) {
        const ZoneItem runtime{zone, false, ZoneItemKind::Service, service};
        try {
            m_steps.Set(runtime, in);
        } catch (const BusError& error) {
            if (!in || error.FirewalldCode() != "INVALID_SERVICE") throw;
            // Defined in the permanent configuration only: the runtime learns it by a reload.
            m_steps.ReloadKeepingRuntime();
            m_steps.Set(runtime, in);
        }
        m_steps.Set({zone, true, ZoneItemKind::Service, service}, in);
    }
}

void Firewalld::UpdateServicePorts(const std::string& name, const PortList& ports) {
    const Variant current = m_steps.ServiceSettings(name);
    GVariantBuilder settings;
    g_variant_builder_init(&settings, G_VARIANT_TYPE("a{sv}"));
    GVariantIter iter;
    g_variant_iter_init(&iter, current.get());
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
        if (std::string(key) != "ports") g_variant_builder_add(&settings, "{sv}", key, value);
        g_variant_unref(value);
    }
    g_variant_builder_add(&settings, "{sv}", "ports", PortsVariant(ports));
    m_steps.Define(name, Own(g_variant_builder_end(&settings)));
}

// Keeps (or drops) our record of a port exception: its name, and the exception while disabled.
void Firewalld::SetPortRecord(const PortKey& key, const std::string& name, const std::string& scope, bool kept) {
    m_steps.Define(RecordName(key), kept ? ServiceSettings(name, kRecordScope + scope, {{std::to_string(key.port), ProtocolWord(key.protocol)}})
                                         : nullptr);
}

PortList Firewalld::ProgramPorts(const std::string& path) {
    std::error_code error;
    const std::string resolved = std::filesystem::canonical(path, error).string();
    std::set<std::pair<uint16_t, Protocol>> found;
    if (m_listening)
        for (const ListeningSocket& socket : m_listening())
            if (socket.programPath == path || (!resolved.empty() && socket.programPath == resolved))
                found.insert({socket.port, socket.protocol});
    PortList ports;
    for (const auto& [port, protocol] : found) ports.emplace_back(std::to_string(port), ProtocolWord(protocol));
    return ports;
}

void Firewalld::AddPort(const PortException& exception) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.Change([&] {
        const std::vector<std::string> zones = ConcernedZones();
        const PortKey key{exception.port, exception.protocol};
        for (const Row& row : PortRows(zones))
            if (SameKey(row.key, key)) throw CommandError("the port " + KeyText(key) + " is listed already");
        SetPortRecord(key, exception.name, "*", true);
        OpenPort(zones, key, "*");
    });
}

void Firewalld::RemovePort(const PortKey& key) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.Change([&] {
        const std::vector<std::string> zones = ConcernedZones();
        for (const Row& row : PortRows(zones)) {
            if (!SameKey(row.key, key)) continue;
            if (!row.userService.empty())
                throw CommandError("the port " + KeyText(key) + " is opened by the firewalld service \"" + row.userService +
                                   "\"; change it with firewall-config or firewall-cmd (nothing was changed)");
            ClosePort(zones, row);
            SetPortRecord(key, row.name, row.scope, false);
            return;
        }
        throw CommandError("no port exception " + KeyText(key) + " is listed");
    });
}

void Firewalld::SetPortsEnabled(const std::vector<PortSwitch>& switches) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.Change([&] {
        const std::vector<std::string> zones = ConcernedZones();
        const std::vector<Row> rows = PortRows(zones);
        std::vector<const Row*> targets;
        for (const PortSwitch& change : switches) {
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const Row& r) { return SameKey(r.key, change.key) && r.userService.empty(); });
            if (row == rows.end())
                throw CommandError("no port exception " + KeyText(change.key) + " that netpages may change is listed; nothing was changed");
            targets.push_back(&*row);
        }
        for (size_t i = 0; i < switches.size(); ++i) {
            const PortKey& key = switches[i].key;
            const Row& row = *targets[i];
            if (switches[i].enabled == row.enabled) continue;
            SetPortRecord(key, row.name, row.scope, true);
            if (switches[i].enabled) OpenPort(zones, key, row.scope);
            else ClosePort(zones, row);
        }
    });
}

void Firewalld::AddProgram(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!std::filesystem::path(path).is_absolute())
        throw CommandError("the program \"" + path + "\" is not named by a full path");
    m_steps.Change([&] {
        const std::vector<std::string> zones = ConcernedZones();
        for (const Program& program : Programs(zones))
            if (program.path == path) throw CommandError("the program " + path + " is listed already");
        const std::string name = ProgramServiceName(path);
        m_steps.Define(name, ServiceSettings(std::filesystem::path(path).filename().string(), path, ProgramPorts(path)));
        m_steps.ReloadKeepingRuntime();
        SetZoneService(zones, name, true);
    });
    m_programsEnabled = true;
}

// Out of every zone it is in, then deleted; the reload that makes the runtime forget it is a
// change of its own, so that undoing a cut-short one never needs the deleted service at runtime.
void Firewalld::RemoveProgram(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.Change([&] {
        for (const Program& program : Programs(ConcernedZones())) {
            if (program.path != path) continue;
            for (const bool permanent : {false, true})
                for (const std::string& zone : m_steps.Zones(permanent))
                    m_steps.Set({zone, permanent, ZoneItemKind::Service, program.service}, false);
            m_steps.Define(program.service, nullptr);
            return;
        }
        throw CommandError("no program exception " + path + " is listed");
    });
    m_steps.Change([&] { m_steps.ForgetDeletedServices(); });
}

void Firewalld::SetProgramsEnabled(const std::vector<ProgramSwitch>& switches) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.Change([&] {
        const std::vector<std::string> zones = ConcernedZones();
        const std::vector<Program> programs = Programs(zones);
        std::vector<std::string> services;
        for (const ProgramSwitch& change : switches) {
            const auto found = std::find_if(programs.begin(), programs.end(), [&](const Program& p) { return p.path == change.path; });
            if (found == programs.end())
                throw CommandError("no program exception " + change.path + " is listed; nothing was changed");
            services.push_back(found->service);
        }
        for (size_t i = 0; i < switches.size(); ++i) SetZoneService(zones, services[i], switches[i].enabled);
    });
    m_programsEnabled = m_programsEnabled || std::any_of(switches.begin(), switches.end(), [](const auto& s) { return s.enabled; });
}

std::string Firewalld::ExceptionListXml() {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::vector<std::string> zones = ConcernedZones();
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Exceptions");
    // The four elements of an exception follow each other directly under Apps, with nothing around
    // them, so their order belongs to the format. The ports below are written in the same way with
    // five.
    pugi::xml_node apps = root.append_child("Apps");
    for (const Program& program : Programs(zones)) {
        AppendTextElement(apps, "Path", program.path);
        AppendTextElement(apps, "Scope", "*");
        AppendTextElement(apps, "Action", program.enabled ? "Enabled" : "Disabled");
        AppendTextElement(apps, "Name", program.name);
    }
    pugi::xml_node ports = root.append_child("Ports");
    for (const Row& row : PortRows(zones)) {
        AppendTextElement(ports, "Port", std::to_string(row.key.port));
        AppendTextElement(ports, "Protocol", ProtocolText(row.key.protocol));
        // Either "*" or the source addresses separated by commas.
        AppendTextElement(ports, "Scope", row.scope);
        AppendTextElement(ports, "Action", row.enabled ? "Enabled" : "Disabled");
        AppendTextElement(ports, "Name", row.name);
    }
    return DocumentText(document);
}

void Firewalld::Refresh() {
    // RefreshNow() expects the lock to be held. The refresh thread has it already and calls that
    // directly, since locking a std::mutex twice from one thread is not allowed.
    std::lock_guard<std::mutex> hold(m_lock);
    RefreshNow();
}

void Firewalld::RefreshNow() {
    m_steps.Change([&] {
        bool changed = false;
        for (const Program& program : Programs(ConcernedZones())) {
            if (!program.enabled) continue;
            const PortList now = ProgramPorts(program.path);
            if (now == program.ports) continue;
            UpdateServicePorts(program.service, now);
            changed = true;
        }
        if (changed) m_steps.ReloadKeepingRuntime();
    });
}

}  // namespace service::linux_system::managers
