// The shared service suite through a local bridge whose far side is the simulated machine on the
// built-in scenario: every family answers as it does without the bridge.
#include "bridge_fixture.h"
#include "service/bridge_backend.h"
#include "service_suite.h"

namespace service::suite {
namespace {

SuiteBackend SimThroughLocalBridge() {
    return {"SimThroughBridge", [] { return FarSimulatedMachine(std::make_unique<BridgeBackend>(bridge_test::SimBridge())); }};
}

INSTANTIATE_TEST_SUITE_P(Bridge, AddressingSuite, testing::Values(SimThroughLocalBridge()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Bridge, MonitorSuite, testing::Values(SimThroughLocalBridge()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Bridge, FirewallSuite, testing::Values(SimThroughLocalBridge()), SuiteBackendName);

}  // namespace
}  // namespace service::suite
