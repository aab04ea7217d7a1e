/*
 * Carries out firewalld changes as journaled D-Bus steps that can be played backwards. Change
 * takes the lock, rolls back what an earlier change left, then runs the caller's function, which
 * works through Set, Define and ReloadKeepingRuntime; these append their undo to the journal
 * before they call firewalld. On a failure RollBack reads the journal from disk and hands its
 * steps to Undo in reverse, the same path Recover takes after a restart. Zone items and object
 * paths are cached in m_items and m_zonePaths for one change at a time, so Forget has to run
 * wherever firewalld's state may have moved without them.
 */
#include "firewalld_steps.h"

#include <algorithm>

#include "service/command_error.h"

namespace service::linux_system::managers {

namespace {

constexpr const char* kPath = "/org/fedoraproject/FirewallD1";
constexpr std::chrono::milliseconds kReloadTimeLimit{15000};
// How long a call firewalld did not answer in time may take to show what it did.
constexpr std::chrono::milliseconds kReadBackLimit{15000};
// Another backend's change: at most a reload and the read-backs of a few steps.
constexpr std::chrono::milliseconds kLockLimit{30000};

// What setZoneSettings2 sets at runtime; the rest of a zone's settings is permanent only.
constexpr const char* kRuntimeKeys[] = {"services", "ports", "icmp_blocks", "masquerade", "forward_ports", "interfaces",
                                        "sources", "rules_str", "protocols", "source_ports", "icmp_block_inversion",
                                        "forward"};
// These get separate treatment in RestoreRuntime, because an interface or source belongs to one
// zone at a time and cannot simply be set again while another zone holds it.
constexpr const char* kBindingKeys[] = {"interfaces", "sources"};

bool IsBindingKey(const std::string& key) {
    return std::find(std::begin(kBindingKeys), std::end(kBindingKeys), key) != std::end(kBindingKeys);
}

// The names serve twice: Call appends them to "add" or "remove" to form the D-Bus method, and the
// journal stores them for KindNamed to read back. Changing one alters the method called and makes
// journals already on disk unreadable.
const char* KindName(ZoneItemKind kind) {
    switch (kind) {
        case ZoneItemKind::RichRule: return "RichRule";
        case ZoneItemKind::Port: return "Port";
        case ZoneItemKind::Service: return "Service";
    }
    return "";
}

ZoneItemKind KindNamed(const std::string& name) {
    for (ZoneItemKind kind : {ZoneItemKind::RichRule, ZoneItemKind::Port, ZoneItemKind::Service})
        if (name == KindName(kind)) return kind;
    throw CommandError("the unfinished firewall change names an unknown step \"" + name + "\"");
}

// Type annotations are printed so that Parse gets the same types back: an empty string list
// becomes "@as []", where a bare "[]" would not tell what it is a list of.
std::string Print(GVariant* value) {
    gchar* text = g_variant_print(value, TRUE);
    std::string printed = text;
    g_free(text);
    return printed;
}

// Reads back what Print wrote, and accepts nothing but an a{sv} dictionary.
Variant Parse(const std::string& text) {
    GError* error = nullptr;
    GVariant* value = g_variant_parse(G_VARIANT_TYPE_VARDICT, text.c_str(), nullptr, nullptr, &error);
    if (!value) {
        const std::string why = error->message;
        g_error_free(error);
        throw CommandError("the unfinished firewall change cannot be used: " + why);
    }
    return Variant(value);
}

// A D-Bus reply is a tuple even when it carries a single value; this takes that value out.
Variant FirstOf(const Variant& reply) { return Variant(g_variant_get_child_value(reply.get(), 0)); }

GVariant* StringArray(const std::vector<std::string>& strings) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const std::string& text : strings) g_variant_builder_add(&builder, "s", text.c_str());
    return g_variant_builder_end(&builder);
}

// The items of one kind in a zone's settings, as ZoneItem names them.
std::set<std::string> ItemsIn(GVariant* settings, ZoneItemKind kind) {
    std::set<std::string> items;
    if (kind == ZoneItemKind::RichRule)
        for (std::string& rule : Strings(Entry(settings, "rules_str").get())) items.insert(std::move(rule));
    if (kind == ZoneItemKind::Service)
        for (std::string& service : Strings(Entry(settings, "services").get())) items.insert(std::move(service));
    // A pair such as ("8080", "tcp") becomes "8080/tcp", the form that Call splits again. Both
    // sides must keep to it, or Has would miss ports that are in place.
    if (kind == ZoneItemKind::Port) {
        Variant ports = Entry(settings, "ports");
        if (!ports) return items;
        GVariantIter iter;
        g_variant_iter_init(&iter, ports.get());
        const gchar* port = nullptr;
        const gchar* protocol = nullptr;
        while (g_variant_iter_next(&iter, "(&s&s)", &port, &protocol)) items.insert(std::string(port) + "/" + protocol);
    }
    return items;
}

// The value of present is the state to go back to, not the one being set: Set passes the opposite
// of what it is about to do.
nlohmann::json ItemStep(const ZoneItem& item, bool present) {
    return {{"zone", item.zone}, {"permanent", item.permanent}, {"kind", KindName(item.kind)}, {"item", item.item},
            {"present", present}};
}

// The interfaces and sources bound to each zone now.
std::map<std::string, std::map<std::string, std::set<std::string>>> Bindings(BusConnection& bus) {
    std::map<std::string, std::map<std::string, std::set<std::string>>> bound;
    Variant active = FirstOf(bus.Call(FirewalldZones(), "getActiveZones", nullptr));
    GVariantIter iter;
    g_variant_iter_init(&iter, active.get());
    const gchar* zone = nullptr;
    GVariant* what = nullptr;
    while (g_variant_iter_next(&iter, "{&s@a{sas}}", &zone, &what)) {
        // The iterator hands out a new reference for each zone; this releases it at the end of the
        // round.
        const Variant held(what);
        for (const char* key : kBindingKeys) {
            Variant names(g_variant_lookup_value(what, key, G_VARIANT_TYPE("as")));
            for (std::string& name : Strings(names.get())) bound[zone][key].insert(std::move(name));
        }
    }
    return bound;
}

}  // namespace

BusObject FirewalldMain() { return {kFirewalldName, kPath, "org.fedoraproject.FirewallD1", "firewalld"}; }
BusObject FirewalldZones() { return {kFirewalldName, kPath, "org.fedoraproject.FirewallD1.zone", "firewalld"}; }
BusObject FirewalldConfig() {
    return {kFirewalldName, std::string(kPath) + "/config", "org.fedoraproject.FirewallD1.config", "firewalld"};
}
BusObject FirewalldConfigZone(const std::string& path) {
    return {kFirewalldName, path, "org.fedoraproject.FirewallD1.config.zone", "firewalld"};
}
BusObject FirewalldConfigService(const std::string& path) {
    return {kFirewalldName, path, "org.fedoraproject.FirewallD1.config.service", "firewalld"};
}

FirewalldSteps::FirewalldSteps(BusConnection& bus, std::filesystem::path stateFolder)
    : m_bus(bus), m_journal(std::move(stateFolder)) {}

// The lock is held until the end, the undoing of a failed change included, so no other backend can
// act on a state that is about to be rolled back.
void FirewalldSteps::Change(const std::function<void()>& steps) {
    const FirewalldJournal::Lock held = m_journal.Hold(kLockLimit);
    Forget();
    // This has to come before the first new step: in a new process the journal object holds no
    // steps, and its first Append would replace the ones left on disk. If the rollback throws, the
    // new change is not begun.
    if (!m_journal.Steps().empty()) RollBack();
    try {
        steps();
    } catch (const std::exception& error) {
        // Nothing was journaled, so nothing was changed and the error goes on as it is.
        if (!m_journal.Made()) throw;
        throw CommandError(error.what() + Undone());
    }
    // From here the change stands. A backend killed before this line has its steps undone later;
    // one killed after it leaves them in place.
    m_journal.Clear();
    Forget();
}

// Even with no change left over, a service of ours deleted earlier may still be known to the
// runtime, so that is looked for as well.
void FirewalldSteps::Recover() {
    const FirewalldJournal::Lock held = m_journal.Hold(kLockLimit);
    Forget();
    if (!m_journal.Steps().empty()) RollBack();
    else ForgetDeletedServices();
}

// Turns a failed rollback into text, so that the error which caused it still reaches the user. The
// journal then stays on disk for a later Change or Recover.
std::string FirewalldSteps::Undone() {
    try {
        RollBack();
        return "; the change was undone";
    } catch (const std::exception& error) {
        return std::string("; undoing it failed too (") + error.what() +
               "): it is undone when netpages next opens or changes the firewall";
    }
}

// Undoes the journaled steps, last first. A step whose undo firewalld refuses is passed over, so
// that the others still run; one it does not answer leaves the journal for the next try.
void FirewalldSteps::RollBack() {
    Forget();
    const std::vector<nlohmann::json> steps = m_journal.Steps();
    // Reverse order matters with a reload among the steps. Its snapshot already holds what the
    // earlier steps did at runtime, so it is put back first and those steps are undone afterwards.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        try {
            Undo(*step);
        } catch (const NoAnswer&) {
            // Without an answer it is unknown whether the undo took effect. Leaving now skips the
            // Clear below, and the whole journal is played again next time, which works because
            // repeating an undo does no harm.
            throw;
        } catch (const CommandError&) {
        }
    }
    m_journal.Clear();
    Forget();
    // Comes after Clear because it may reload, which journals a step of its own.
    ForgetDeletedServices();
}

// The key tells the kind of step: "runtime" is a snapshot of the zones, "service" an earlier
// definition, and anything else a zone item. It goes through Call and WriteService, not Set and
// Define, so that undoing adds nothing to the journal.
void FirewalldSteps::Undo(const nlohmann::json& step) {
    if (step.contains("runtime")) {
        RestoreRuntime(step.at("runtime"));
    } else if (step.contains("service")) {
        const std::string name = step.at("service").get<std::string>();
        const Variant settings = step.at("settings").is_null() ? nullptr : Parse(step.at("settings").get<std::string>());
        // The path is looked up now, since the step may have been journaled but never made. Null
        // settings mean the service did not exist before, so it is removed if it is there.
        WriteService(name, ServicePath(name), settings.get());
    } else {
        Call({step.at("zone").get<std::string>(), step.at("permanent").get<bool>(), KindNamed(step.at("kind").get<std::string>()),
              step.at("item").get<std::string>()},
             step.at("present").get<bool>());
    }
}

void FirewalldSteps::Forget() {
    m_zonePaths.clear();
    m_items.clear();
}

std::vector<std::string> FirewalldSteps::Zones(bool permanent) {
    const Variant reply = permanent ? m_bus.Call(FirewalldConfig(), "getZoneNames", nullptr)
                                    : m_bus.Call(FirewalldZones(), "getZones", nullptr);
    return Strings(FirstOf(reply).get());
}

std::string FirewalldSteps::ZonePath(const std::string& zone) {
    const auto known = m_zonePaths.find(zone);
    if (known != m_zonePaths.end()) return known->second;
    const Variant path = m_bus.Call(FirewalldConfig(), "getZoneByName", g_variant_new("(s)", zone.c_str()));
    const gchar* text = nullptr;
    g_variant_get(path.get(), "(&o)", &text);
    return m_zonePaths[zone] = text;
}

FirewalldSteps::Items& FirewalldSteps::ItemsOf(const ZoneItem& item, std::chrono::milliseconds timeLimit) {
    auto& kinds = m_items[{item.zone, item.permanent}];
    // One reply fills all three kinds, so an empty map means the zone was not read yet, while a
    // zone without items still has three empty sets and is not read again. A time limit other than
    // the default forces a new read, which is how Set gets past the cache.
    if (kinds.empty() || timeLimit != kCallTimeLimit) {
        const Variant reply =
            item.permanent ? m_bus.Call(FirewalldConfigZone(ZonePath(item.zone)), "getSettings2", nullptr, timeLimit)
                           : m_bus.Call(FirewalldZones(), "getZoneSettings2", g_variant_new("(s)", item.zone.c_str()), timeLimit);
        const Variant settings = FirstOf(reply);
        for (ZoneItemKind kind : {ZoneItemKind::RichRule, ZoneItemKind::Port, ZoneItemKind::Service})
            kinds[kind] = ItemsIn(settings.get(), kind);
    }
    return kinds[item.kind];
}

bool FirewalldSteps::Has(const ZoneItem& item) { return ItemsOf(item).count(item.item) > 0; }

void FirewalldSteps::Set(const ZoneItem& item, bool present) {
    // An item already as wanted is not journaled either, so a rollback cannot remove something
    // that was there before the change.
    if (Has(item) == present) return;
    // Written before the call: if the backend dies in between, the undo asks for a state that
    // already holds, which Call accepts.
    m_journal.Append(ItemStep(item, !present));
    try {
        Call(item, present);
    } catch (const NoAnswer&) {
        // firewalld answers in order: the read back shows whether it was carried out.
        if ((ItemsOf(item, kReadBackLimit).count(item.item) > 0) != present) throw;
        // The read back has refreshed the cache, so it needs no update here.
        return;
    }
    Items& items = ItemsOf(item);
    if (present) items.insert(item.item);
    else items.erase(item.item);
}

// One call; an item that is in place already (or gone already) is what was asked for.
void FirewalldSteps::Call(const ZoneItem& item, bool present) {
    const std::string method = std::string(present ? "add" : "remove") + KindName(item.kind);
    std::string name = item.item;
    std::string protocol;
    if (item.kind == ZoneItemKind::Port) {
        // For "8080/tcp" the slash is at 4, which leaves "8080" as the name and "tcp" as the
        // protocol.
        const size_t slash = name.find('/');
        protocol = name.substr(slash + 1);
        name.resize(slash);
    }
    const bool port = item.kind == ZoneItemKind::Port;
    const char* zone = item.zone.c_str();
    GVariant* parameters = nullptr;
    // A permanent zone is an object of its own, so its methods take no zone name: addPort("8080",
    // "tcp"). The runtime calls go to one shared object and name the zone first; adding also takes
    // a timeout, where 0 means the item does not expire: addPort("public", "8080", "tcp", 0).
    if (item.permanent) parameters = port ? g_variant_new("(ss)", name.c_str(), protocol.c_str()) : g_variant_new("(s)", name.c_str());
    else if (port && present) parameters = g_variant_new("(sssi)", zone, name.c_str(), protocol.c_str(), 0);
    else if (port) parameters = g_variant_new("(sss)", zone, name.c_str(), protocol.c_str());
    else parameters = present ? g_variant_new("(ssi)", zone, name.c_str(), 0) : g_variant_new("(ss)", zone, name.c_str());
    try {
        m_bus.Call(item.permanent ? FirewalldConfigZone(ZonePath(item.zone)) : FirewalldZones(), method.c_str(), parameters);
    } catch (const BusError& error) {
        const std::string code = error.FirewalldCode();
        if (code != "ALREADY_ENABLED" && code != "NOT_ENABLED") throw;
    }
}

std::optional<std::string> FirewalldSteps::ServicePath(const std::string& name, std::chrono::milliseconds timeLimit) {
    try {
        const Variant path = m_bus.Call(FirewalldConfig(), "getServiceByName", g_variant_new("(s)", name.c_str()), timeLimit);
        const gchar* text = nullptr;
        g_variant_get(path.get(), "(&o)", &text);
        return std::string(text);
    } catch (const BusError& error) {
        // Only this code means that the service does not exist. Other errors go on, so that a
        // failed lookup is not taken for an absent service.
        if (error.FirewalldCode() == "INVALID_SERVICE") return std::nullopt;
        throw;
    }
}

Variant FirewalldSteps::ServiceSettings(const std::string& name) {
    const std::optional<std::string> path = ServicePath(name);
    if (!path) return nullptr;
    return FirstOf(m_bus.Call(FirewalldConfigService(*path), "getSettings2", nullptr));
}

void FirewalldSteps::Define(const std::string& name, Variant settings) {
    const Variant before = ServiceSettings(name);
    // Deleting what is not there needs no step.
    if (!before && !settings) return;
    // The whole earlier definition is kept as text, or JSON null when there was none, which Undo
    // reads as a removal.
    m_journal.Append({{"service", name}, {"settings", before ? nlohmann::json(Print(before.get())) : nlohmann::json()}});
    try {
        WriteService(name, before ? ServicePath(name) : std::nullopt, settings.get());
    } catch (const NoAnswer&) {
        const std::optional<std::string> path = ServicePath(name, kReadBackLimit);
        // After a call without an answer, the service must exist exactly if settings were given;
        // otherwise the step counts as failed and the change is undone.
        if (path.has_value() != static_cast<bool>(settings)) throw;
        if (!path) return;
        const Variant now = FirstOf(m_bus.Call(FirewalldConfigService(*path), "getSettings2", nullptr, kReadBackLimit));
        const Variant ports = Entry(now.get(), "ports");
        const Variant wanted = Entry(settings.get(), "ports");
        // A service that exists may still have its old definition, so its ports are compared with
        // the wanted ones.
        if (!ports || !wanted || !g_variant_equal(ports.get(), wanted.get())) throw;
    }
}

// Null settings remove the service, settings with a path replace its definition, and settings
// without a path create it.
void FirewalldSteps::WriteService(const std::string& name, const std::optional<std::string>& path, GVariant* settings) {
    if (!settings) {
        if (path) m_bus.Call(FirewalldConfigService(*path), "remove", nullptr);
    } else if (path) {
        m_bus.Call(FirewalldConfigService(*path), "update2", g_variant_new("(@a{sv})", settings));
    } else {
        m_bus.Call(FirewalldConfig(), "addService2", g_variant_new("(s@a{sv})", name.c_str(), settings));
    }
}

void FirewalldSteps::ReloadKeepingRuntime() {
    nlohmann::json zones = nlohmann::json::object();
    // All zones are read before the reload, since their runtime state cannot be read any more
    // afterwards.
    for (const std::string& zone : Zones(false)) {
        const Variant settings = FirstOf(m_bus.Call(FirewalldZones(), "getZoneSettings2", g_variant_new("(s)", zone.c_str())));
        GVariantBuilder runtime;
        g_variant_builder_init(&runtime, G_VARIANT_TYPE_VARDICT);
        for (const char* key : kRuntimeKeys)
            if (const Variant value = Entry(settings.get(), key)) g_variant_builder_add(&runtime, "{sv}", key, value.get());
        const Variant kept = Own(g_variant_builder_end(&runtime));
        zones[zone] = Print(kept.get());
    }
    // Journaled before the reload, so that a backend killed between the reload and the restore
    // still finds the runtime settings to put back.
    m_journal.Append({{"runtime", zones}});
    m_bus.Call(FirewalldMain(), "reload", nullptr, kReloadTimeLimit);
    // The cached items and object paths date from before the reload.
    Forget();
    RestoreRuntime(zones);
}

// Puts every zone's runtime settings back. An interface or source the reload bound to another
// zone is let go there first, then bound again where it was.
void FirewalldSteps::RestoreRuntime(const nlohmann::json& zones) {
    // Two passes over the zones. Say eth0 belongs in "home" but the reload bound it to "public":
    // the first pass sets "home" without eth0 and marks it as moved, and sets "public" to its own
    // list, which drops eth0. The second pass then gives "home" its full list. Binding during the
    // first pass would fail to find eth0 free whenever "home" came before "public".
    auto bound = Bindings(m_bus);
    std::vector<std::pair<std::string, Variant>> rebind;
    for (const auto& [zone, text] : zones.items()) {
        Variant wanted = Parse(text.get<std::string>());
        GVariantBuilder settings;
        g_variant_builder_init(&settings, G_VARIANT_TYPE_VARDICT);
        bool moved = false;
        for (const char* key : kRuntimeKeys) {
            const Variant value = Entry(wanted.get(), key);
            if (!value) continue;
            if (!IsBindingKey(key)) {
                g_variant_builder_add(&settings, "{sv}", key, value.get());
                continue;
            }
            std::vector<std::string> kept;
            for (std::string& name : Strings(value.get())) {
                if (bound[zone][key].count(name)) kept.push_back(std::move(name));
                else moved = true;
            }
            // Sent even when empty, so that the zone lets go of names it did not hold before.
            g_variant_builder_add(&settings, "{sv}", key, StringArray(kept));
        }
        SetRuntime(zone, g_variant_builder_end(&settings));
        if (moved) rebind.emplace_back(zone, std::move(wanted));
    }
    for (const auto& [zone, wanted] : rebind) {
        GVariantBuilder settings;
        g_variant_builder_init(&settings, G_VARIANT_TYPE_VARDICT);
        // Only the bindings are sent here; the other settings were put back in the first pass.
        for (const char* key : kBindingKeys)
            if (const Variant value = Entry(wanted.get(), key)) g_variant_builder_add(&settings, "{sv}", key, value.get());
        SetRuntime(zone, g_variant_builder_end(&settings));
    }
}

void FirewalldSteps::SetRuntime(const std::string& zone, GVariant* settings) {
    try {
        m_bus.Call(FirewalldZones(), "setZoneSettings2", g_variant_new("(s@a{sv})", zone.c_str(), settings));
    } catch (const BusError& error) {
        if (error.FirewalldCode() != "INVALID_ZONE") throw;  // a zone the reload removed
    }
}

void FirewalldSteps::ForgetDeletedServices() {
    const std::vector<std::string> runtime = Strings(FirstOf(m_bus.Call(FirewalldMain(), "listServices", nullptr)).get());
    const std::vector<std::string> names = Strings(FirstOf(m_bus.Call(FirewalldConfig(), "getServiceNames", nullptr)).get());
    const std::set<std::string> permanent(names.begin(), names.end());
    // A service is left behind when its name starts with "netpages-" and the runtime lists it but
    // the permanent configuration does not. Services of others never cause a reload here.
    const bool leftBehind = std::any_of(runtime.begin(), runtime.end(), [&](const std::string& name) {
        return name.rfind("netpages-", 0) == 0 && permanent.count(name) == 0;
    });
    if (!leftBehind) return;
    ReloadKeepingRuntime();
    // Drops the snapshot the reload journaled, now that it has been put back. This empties the
    // whole journal, so steps made before it under the same lock can no longer be undone.
    m_journal.Clear();
}

}  // namespace service::linux_system::managers
