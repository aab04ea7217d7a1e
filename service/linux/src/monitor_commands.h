// The traffic monitor's commands: open (plain or on a position of the description list), clear,
// close, the description list and the rate reading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "traffic_monitor.h"

namespace service::linux_system {

class MonitorCommands {
public:
    // sys: where the adapters' descriptions are read (SystemRoots).
    explicit MonitorCommands(std::filesystem::path sys) : m_sys(std::move(sys)) {}

    // INITNETMONITOR. Without a position: the adapter of the default route (else the first one
    // that is up); with one: entry n of the last description list. Throws CommandError when there
    // is no such adapter.
    void Open(std::optional<int64_t> position);
    void Clear();  // CLEARNETMONITOR: the measurement starts again; harmless while closed
    void Close();  // CLOSENETMONITOR: harmless while closed
    std::string Descriptions();  // GETDESCRIPTIONSMONITOR
    std::string Rates();         // GETPORTLISTMONITOR; throws CommandError while closed

private:
    std::filesystem::path m_sys;
    TrafficMonitor m_monitor;
    std::vector<std::string> m_describedNames;  // adapter names in the order of the last description list
};

}  // namespace service::linux_system
