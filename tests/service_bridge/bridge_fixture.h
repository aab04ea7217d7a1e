// What the bridge tests share: the programs built beside them, a scenario of the simulated
// machine with faults of the test's own, records as the pages send them.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "service/bridge_transport.h"
#include "test_records.h"

namespace bridge_test {

inline const std::string kBridgeProgram = NETPAGES_BRIDGE_PROGRAM;
inline const std::string kFakeBridge = NETPAGES_FAKE_BRIDGE;
// Answers the endpoint query with the listing of a busy machine (listing_bridge.cpp).
inline const std::string kListingBridge = NETPAGES_LISTING_BRIDGE;

// The default scenario with these <fault> elements, written to a file of the test's own.
inline std::string ScenarioWithFaults(const std::string& faults) {
    std::ifstream in(NETPAGES_DEFAULT_SCENARIO);
    std::stringstream text;
    text << in.rdbuf();
    std::string scenario = text.str();
    scenario.insert(scenario.rfind("</scenario>"), "<faults>" + faults + "</faults>\n");
    static int files = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("netpages-bridge-scenario-" + std::to_string(getpid()) + "-" + std::to_string(++files) + ".xml");
    std::ofstream(path) << scenario;
    return path.string();
}

// A local bridge answering with the simulated machine (of scenario, when given).
inline service::BridgeOptions SimBridge(const std::string& scenario = "") {
    service::BridgeOptions options = service::LocalBridge(kBridgeProgram, "sim");
    if (!scenario.empty()) options.environment.emplace_back("NETPAGES_SIM_SCENARIO", scenario);
    options.timeout = std::chrono::seconds(10);
    return options;
}

// The process ids of this process's children running program (what a bridge backend started).
inline std::vector<pid_t> ChildrenNamed(const std::string& program) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        const std::string comm = text.substr(text.find('(') + 1, close - text.find('(') - 1);
        std::istringstream rest(text.substr(close + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        // The kernel keeps the first 15 bytes of the program's name.
        const std::string base = std::filesystem::path(program).filename();
        if (parent == getpid() && comm == base.substr(0, 15)) found.push_back(std::stoi(name));
    }
    return found;
}

// A /run of the test namespace's own, made once: sshd's privilege separation folder and the
// private system bus live there rather than on the machine. Call inside the test namespace.
inline bool PrivateRun() {
    static const bool made = mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") == 0 && mkdir("/run/sshd", 0755) == 0 &&
                             mkdir("/run/dbus", 0755) == 0;
    return made;
}

inline std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace bridge_test
