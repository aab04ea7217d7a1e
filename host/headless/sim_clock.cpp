/*
 * Installs a simulated backend whose clock and sleep callbacks run on the session's window system;
 * they hold windows by reference, so it must outlive their last use.
 */
#include "sim_clock.h"

#include <cstdlib>

#include "service/sim_backend.h"

namespace {
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
}  // namespace

bool UseVirtualClockForSimulatedMachine(headless::HeadlessWindowSystem& windows, std::string& error) {
    const std::string choice = Environment("NETPAGES_SERVICE");
    // Unset and empty variables look alike here and both choose the simulator; another name leaves
    // the installed backend alone and still counts as success.
    if (!choice.empty() && choice != "sim") return true;
    service::SimOptions options;
    options.scenarioPath = Environment("NETPAGES_SIM_SCENARIO");
    options.statePath = Environment("NETPAGES_SIM_STATE");
    options.clock = [&windows] { return std::chrono::milliseconds(windows.Now()); };
    options.sleep = [&windows](std::chrono::milliseconds wait) { windows.Sleep(static_cast<UINT>(wait.count())); };
    try {
        service::InstallBackend(service::CreateSimBackend(std::move(options)));
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    return true;
}
