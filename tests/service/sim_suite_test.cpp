// The service suite on the simulated machine with the built-in scenario and a virtual clock.
#include "service/sim_backend.h"
#include "service_suite.h"

namespace service::suite {
namespace {

SuiteBackend SimOnDefaultScenario() {
    return {"SimDefault", [] {
        auto now = std::make_shared<std::chrono::milliseconds>(1000000);
        SimOptions options;
        options.clock = [now] { return *now; };
        return BuiltInScenarioMachine(
            CreateSimBackend(std::move(options)), [now](std::chrono::milliseconds time) { *now += time; },
            std::chrono::milliseconds(3000));
    }};
}

INSTANTIATE_TEST_SUITE_P(Sim, AddressingSuite, testing::Values(SimOnDefaultScenario()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Sim, MonitorSuite, testing::Values(SimOnDefaultScenario()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Sim, FirewallSuite, testing::Values(SimOnDefaultScenario()), SuiteBackendName);

}  // namespace
}  // namespace service::suite
