// The firewall page on firewalld, over its D-Bus API. The zones concerned are those of the
// active interfaces, else the default zone; every change is made at runtime and in the permanent
// configuration alike, and touches nothing of the user's own configuration but what the page
// changed. See docs/linux-changes.md for the mapping.
//   off         a rich rule of ours per family in each zone that accepts everything, first
//   port        a zone port, or for a scope of addresses a rich rule per source; its name (and
//               the exception while disabled) kept in a service of ours that no zone uses,
//               "netpages-port-PORT-PROTO"
//   program     a service of ours per program, "netpages-app-NAME-HASH": description the path,
//               ports those its processes listen on; enabled = in the zones
// The user's own zone ports are listed and may be changed like ours; the ports of the user's own
// services in the zones are listed, and changing them is refused.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "firewalld_steps.h"
#include "service/firewall_owner.h"

namespace service::linux_system::managers {

class Firewalld : public FirewallOwner {
public:
    using ListeningSockets = std::function<std::vector<ListeningSocket>()>;

    // The state folder keeps the journal of a change under way (firewalld_steps.h).
    Firewalld(BusConnection& bus, ListeningSockets listening, std::filesystem::path stateFolder,
              std::chrono::milliseconds refreshInterval = std::chrono::milliseconds(2000));
    ~Firewalld() override;
    Firewalld(const Firewalld&) = delete;
    Firewalld& operator=(const Firewalld&) = delete;

    // Undoes a change a killed backend left halfway; throws CommandError when firewalld does not
    // let it (the next change tries again).
    void Recover();
    bool IsOn() override;
    void SetEnabled(bool on) override;
    void AddPort(const PortException& exception) override;
    void RemovePort(const PortKey& key) override;
    void SetPortsEnabled(const std::vector<PortSwitch>& switches) override;
    void AddProgram(const std::string& path) override;
    void RemoveProgram(const std::string& path) override;
    void SetProgramsEnabled(const std::vector<ProgramSwitch>& switches) override;
    std::string ExceptionListXml() override;
    // Gives our program services the ports their programs listen on now; the refresh thread
    // does this every refresh interval.
    void Refresh();

private:
    struct Row;
    struct Program;
    struct Zones;

    std::vector<std::string> ConcernedZones();
    // Whether a zone holds our accept-all rules, at runtime or in the permanent configuration.
    bool HoldsOffRules(bool permanent);
    std::vector<Row> PortRows(const std::vector<std::string>& zones);
    std::vector<Program> Programs(const std::vector<std::string>& zones);
    void SetZoneItem(const std::vector<std::string>& zones, ZoneItemKind kind, const std::string& item, bool in);
    void SetZoneService(const std::vector<std::string>& zones, const std::string& service, bool in);
    void SetPortRecord(const PortKey& key, const std::string& name, const std::string& scope, bool kept);
    void SetRichRule(const std::vector<std::string>& zones, const std::string& rule, bool in);
    void OpenPort(const std::vector<std::string>& zones, const PortKey& key, const std::string& scope);
    void ClosePort(const std::vector<std::string>& zones, const Row& row);
    void UpdateServicePorts(const std::string& name, const std::vector<std::pair<std::string, std::string>>& ports);
    std::vector<std::pair<std::string, std::string>> ProgramPorts(const std::string& path);
    void RefreshNow();
    void RefreshLoop();

    BusConnection& m_bus;
    FirewalldSteps m_steps;
    ListeningSockets m_listening;
    std::chrono::milliseconds m_refreshInterval;
    std::mutex m_lock;  // the commands and the refresh thread
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_programsEnabled = false;  // as the last look found them: the refresh thread looks only then
    std::thread m_refresher;
};

// The name of our service for a program path: lower-case letters, digits and '-' of its file
// name, and a hash of the whole path, so that two programs of one name stay apart.
std::string ProgramServiceName(const std::string& path);

}  // namespace service::linux_system::managers
