// The service suite on the simulated machine with the built-in scenario and a virtual clock.
#include "service/sim_backend.h"
#include "service_suite.h"

namespace service::suite {
namespace {

SuiteBackend SimOnDefaultScenario() {
    return {"SimDefault", [] {
        auto now = std::make_shared<std::chrono::milliseconds>(1000000);
        SuiteMachine machine;
        SimOptions options;
        options.clock = [now] { return *now; };
        machine.backend = CreateSimBackend(std::move(options));
        machine.wait = [now](std::chrono::milliseconds time) { *now += time; };
        machine.fixedAdapter = "wlan0";
        machine.freeAddress = "198.51.100.99";
        machine.freeMask = "255.255.255.0";
        machine.dhcpAdapter = "wlan0";
        machine.leaseWithin = std::chrono::milliseconds(3000);
        return machine;
    }};
}

INSTANTIATE_TEST_SUITE_P(Sim, AddressingSuite, testing::Values(SimOnDefaultScenario()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Sim, MonitorSuite, testing::Values(SimOnDefaultScenario()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Sim, FirewallSuite, testing::Values(SimOnDefaultScenario()), SuiteBackendName);

}  // namespace
}  // namespace service::suite
