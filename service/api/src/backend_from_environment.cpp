#include "service/backend_from_environment.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "service/bridge_from_environment.h"
#include "service/recording_backend.h"
#include "service/script_backend.h"
#ifdef NETPAGES_HAVE_LINUX_BACKEND
#include "service/linux_backend.h"
#endif

namespace service {
namespace {

// Unset and empty variables look alike to callers; the null check matters because a std::string
// cannot be built from null.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::unique_ptr<Backend> CreateScriptFromEnvironment() {
    auto backend = std::make_unique<ScriptBackend>();
    // Without a script path the backend is returned with nothing loaded.
    if (const std::string script = Environment("NETPAGES_SERVICE_SCRIPT"); !script.empty()) backend->LoadFile(script);
    return backend;
}

std::unique_ptr<Backend> CreateSimFromEnvironment(SimClock clock, SimSleep sleep) {
    SimOptions options;
    options.clock = std::move(clock);
    options.sleep = std::move(sleep);
    options.scenarioPath = Environment("NETPAGES_SIM_SCENARIO");
    options.statePath = Environment("NETPAGES_SIM_STATE");
    return CreateSimBackend(std::move(options));
}

std::unique_ptr<Backend> CreateLinuxFromEnvironment() {
#ifdef NETPAGES_HAVE_LINUX_BACKEND
    // An ordinary user changes the kernel's network as root through pkexec, never by running
    // the pages as root; where the desktop's managers own it they ask polkit themselves. Without
    // the package's polkit policy the backend answers and refuses changes.
    LinuxOptions options = LinuxOptionsFromEnvironment();
    std::unique_ptr<Backend> privileged = PrivilegedBridgeFromEnvironment();
    if (privileged && KernelOwnsChanges(options)) return privileged;
    return CreateLinuxBackend(std::move(options));
#else
    throw std::runtime_error("NETPAGES_SERVICE=linux: the linux backend is not part of this build");
#endif
}

std::unique_ptr<Backend> CreateChosenBackend(SimClock clock, SimSleep sleep) {
    // Checked before NETPAGES_SERVICE is read, so with NETPAGES_REMOTE set, even
    // NETPAGES_SERVICE=script yields the remote bridge.
    if (std::unique_ptr<Backend> remote = RemoteBridgeFromEnvironment()) return remote;
    const std::string choice = Environment("NETPAGES_SERVICE");
    if (choice == "bridge") return LocalBridgeFromEnvironment();
    // Only the simulation receives the clock and sleep; the other choices ignore them.
    if (choice.empty() || choice == "sim") return CreateSimFromEnvironment(std::move(clock), std::move(sleep));
    if (choice == "script") return CreateScriptFromEnvironment();
    if (choice == "linux") return CreateLinuxFromEnvironment();
    throw std::runtime_error("NETPAGES_SERVICE=" + choice + ": unknown backend (sim, script, linux or bridge)");
}

}  // namespace

std::unique_ptr<Backend> CreateBackendFromEnvironment(SimClock clock, SimSleep sleep) {
    std::unique_ptr<Backend> backend = CreateChosenBackend(std::move(clock), std::move(sleep));
    if (const std::string log = Environment("NETPAGES_SERVICE_LOG"); !log.empty())
        return std::make_unique<RecordingBackend>(std::move(backend), log);
    return backend;
}

}  // namespace service
