// The shared service suite through a local bridge whose far side is the simulated machine on the
// built-in scenario: every family answers as it does without the bridge.
#include <thread>

#include "bridge_fixture.h"
#include "service/bridge_backend.h"
#include "service_suite.h"

namespace service::suite {
namespace {

SuiteBackend SimThroughLocalBridge() {
    return {"SimThroughBridge", [] {
        SuiteMachine machine;
        machine.backend = std::make_unique<BridgeBackend>(bridge_test::SimBridge());
        // The far side runs on the wall clock.
        machine.wait = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
        machine.fixedAdapter = "wlan0";
        machine.freeAddress = "198.51.100.99";
        machine.freeMask = "255.255.255.0";
        machine.dhcpAdapter = "wlan0";
        machine.leaseWithin = std::chrono::milliseconds(3200);
        return machine;
    }};
}

INSTANTIATE_TEST_SUITE_P(Bridge, AddressingSuite, testing::Values(SimThroughLocalBridge()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Bridge, MonitorSuite, testing::Values(SimThroughLocalBridge()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Bridge, FirewallSuite, testing::Values(SimThroughLocalBridge()), SuiteBackendName);

}  // namespace
}  // namespace service::suite
