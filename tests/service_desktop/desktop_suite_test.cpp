// The shared service suite on a desktop: NetworkManager (and firewalld) on a private bus, two
// links it manages (desktop_network.h), a loopback and a link endpoint for the monitor.
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "desktop_network.h"
#include "paced_transfer.h"
#include "service/linux_backend.h"
#include "service_suite.h"
#include "test_sockets.h"

namespace service::suite {
namespace {

using namespace netpages_test;

SuiteMachine MakeDesktopMachine() {
    SuiteMachine machine;
    std::string why;
    DesktopNetwork* network = StartDesktopNetwork(why);
    if (!network) {
        ADD_FAILURE() << "needs the desktop's managers: " << why;
        return machine;
    }
    auto sockets = std::make_shared<std::vector<int>>(
        std::vector<int>{BoundSocket(SOCK_STREAM, "127.0.0.1", 7611, true), BoundSocket(SOCK_STREAM, kFixedAddress, 7612, true)});
    machine.backend = CreateLinuxBackend(LinuxOptionsFromEnvironment());
    // Traffic on the adapter the monitor watches, so that the rate answers have entries.
    auto traffic = std::make_shared<PacedTransfer>(network->peer, kFixedAddress, kFixedGateway,
                                                   Paces{20000, 10000, 20000, 10000});
    machine.wait = [sockets, traffic](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    machine.fixedAdapter = kFixedLink;
    machine.freeAddress = "192.0.2.99";
    machine.freeMask = "255.255.255.0";
    machine.dhcpAdapter = kDhcpLink;
    machine.serverlessAdapter = kFixedLink;
    machine.serverlessAddress = "192.0.2.98";
    machine.serverlessMask = "255.255.255.0";
    machine.leaseWithin = std::chrono::milliseconds(0);  // SETDHCPENABLE returns once the lease is in place
    machine.showsAddressWhileAcquiring = false;
    return machine;
}

// Only where the sandbox can run: each test process makes its own.
std::vector<SuiteBackend> DesktopMachines() {
    if (geteuid() != 0) return {};
    return {{"Desktop", MakeDesktopMachine}};
}

INSTANTIATE_TEST_SUITE_P(Desktop, AddressingSuite, testing::ValuesIn(DesktopMachines()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Desktop, MonitorSuite, testing::ValuesIn(DesktopMachines()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Desktop, FirewallSuite, testing::ValuesIn(DesktopMachines()), SuiteBackendName);

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AddressingSuite);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FirewallSuite);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MonitorSuite);

}  // namespace service::suite
