// The steps of a firewalld change, one D-Bus call each, each journaled before it is made
// (firewalld_journal.h) with what undoes it: a zone's rich rule, port or service present or
// absent at runtime or in the permanent configuration, a service definition as it was, the
// runtime settings of every zone before a reload. A change runs under the journal's lock; one
// that fails is undone at once, and one a killed backend left is undone when the backend opens
// or changes the firewall next, so that firewalld ends as before the change or as after it.
// A call that firewalld does not answer in time may still be carried out later, so what it
// changed is read back (firewalld answers in order) before the change goes on or is undone.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bus_connection.h"
#include "firewalld_journal.h"

namespace service::linux_system::managers {

inline constexpr const char* kFirewalldName = "org.fedoraproject.FirewallD1";

enum class ZoneItemKind { RichRule, Port, Service };

// One item of a zone: a rich rule's text, "PORT/PROTOCOL", or a service's name.
struct ZoneItem {
    std::string zone;
    bool permanent = false;
    ZoneItemKind kind = ZoneItemKind::RichRule;
    std::string item;
};

// The addresses of firewalld's objects.
BusObject FirewalldMain();
BusObject FirewalldZones();
BusObject FirewalldConfig();
BusObject FirewalldConfigZone(const std::string& path);
BusObject FirewalldConfigService(const std::string& path);

class FirewalldSteps {
public:
    FirewalldSteps(BusConnection& bus, std::filesystem::path stateFolder);

    // Runs the steps of one change under the lock, after finishing what an earlier one left.
    // When a step throws, the steps made are undone and the error says whether they were.
    void Change(const std::function<void()>& steps);
    // Undoes what a killed backend left; throws CommandError when firewalld does not let it.
    void Recover();

    // The zones firewalld has at runtime, or in its permanent configuration.
    std::vector<std::string> Zones(bool permanent);
    bool Has(const ZoneItem& item);
    void Set(const ZoneItem& item, bool present);
    // A service's definition in the permanent configuration (getSettings2's a{sv}), null when
    // it has none; Define with null deletes it.
    Variant ServiceSettings(const std::string& name);
    void Define(const std::string& name, Variant settings);
    // firewalld learns a new or changed service only by a reload, which drops whatever was
    // changed at runtime alone: every zone's runtime settings are read before it and put back.
    void ReloadKeepingRuntime();
    // Deleted services of ours stay known to the runtime until a reload; one is made then.
    void ForgetDeletedServices();

private:
    using Items = std::set<std::string>;
    Items& ItemsOf(const ZoneItem& item, std::chrono::milliseconds timeLimit = kCallTimeLimit);
    void Call(const ZoneItem& item, bool present);
    std::string ZonePath(const std::string& zone);
    std::optional<std::string> ServicePath(const std::string& name, std::chrono::milliseconds timeLimit = kCallTimeLimit);
    void WriteService(const std::string& name, const std::optional<std::string>& path, GVariant* settings);
    void SetRuntime(const std::string& zone, GVariant* settings);
    void RestoreRuntime(const nlohmann::json& zones);
    void Undo(const nlohmann::json& step);
    void RollBack();
    std::string Undone();
    void Forget();

    BusConnection& m_bus;
    FirewalldJournal m_journal;
    // What this change read, so that each zone is read once.
    std::map<std::string, std::string> m_zonePaths;
    std::map<std::pair<std::string, bool>, std::map<ZoneItemKind, Items>> m_items;
};

}  // namespace service::linux_system::managers
