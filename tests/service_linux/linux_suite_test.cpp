// The shared service suite on the real machine: a test namespace with a link that carries the
// default route, a second link on fixed addressing, a third whose peer runs a DHCP server, and
// endpoints on both loopback and the first link. Every family runs here, answered by the backend in
// this process and through a bridge process in the same namespace.
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "paced_transfer.h"
#include "service/linux_backend.h"
#ifdef NETPAGES_BRIDGE_PROGRAM
#include "service/bridge_transport.h"
#endif
#include "service_suite.h"
#include "test_network.h"
#include "test_sockets.h"

namespace service::suite {
namespace {

using namespace netpages_test;

// What the machine of one suite test holds; it lives as long as the machine's wait function.
struct LinuxMachine {
    PeerNamespace peer;
    std::unique_ptr<VethPair> wan;
    std::unique_ptr<VethPair> lan;
    std::unique_ptr<VethPair> dhcp;
    std::unique_ptr<DhcpServer> dhcpServer;
    std::unique_ptr<PacedTransfer> traffic;  // so that the rate answers have entries
    std::vector<int> sockets;
    std::string state;  // the backend's folder
    ~LinuxMachine() {
        for (int fd : sockets) close(fd);
        // The backend leaves its DHCP clients running, as a system service does; the test ends them.
        EndProcessesNaming(state + "/dhclient.");
    }
};

// The backend of one machine, made once its namespace is ready; state is its own folder.
using BackendMaker = std::function<std::unique_ptr<Backend>(const std::string& state)>;

SuiteMachine MakeLinuxMachine(const BackendMaker& makeBackend) {
    SuiteMachine machine;
    std::string why;
    if (!EnterTestNamespace(why)) return machine;  // no backend: the suite fails its set-up with the reason below
    auto held = std::make_shared<LinuxMachine>();
    held->wan = std::make_unique<VethPair>("np-wan", "p-wan", held->peer);
    held->lan = std::make_unique<VethPair>("np-lan", "p-lan", held->peer);
    RunChecked({"ip", "addr", "add", "192.0.2.1/24", "dev", "np-wan"});
    RunChecked(held->peer.Inside({"ip", "addr", "add", "192.0.2.254/24", "dev", "p-wan"}));
    RunChecked({"ip", "route", "add", "default", "via", "192.0.2.254", "dev", "np-wan"});
    RunChecked({"ip", "addr", "add", "198.51.100.1/24", "dev", "np-lan"});
    held->dhcp = std::make_unique<VethPair>("np-dh", "p-dh", held->peer);
    RunChecked(held->peer.Inside({"ip", "addr", "add", "203.0.113.1/24", "dev", "p-dh"}));
    held->sockets = {BoundSocket(SOCK_STREAM, "127.0.0.1", 7601, true),
                     BoundSocket(SOCK_STREAM, "192.0.2.1", 7602, true), BoundSocket(SOCK_DGRAM, "192.0.2.1", 7603)};
    held->traffic = std::make_unique<PacedTransfer>(held->peer, "192.0.2.1", "192.0.2.254",
                                                    Paces{20000, 10000, 20000, 10000});
    // Each machine keeps its changes (the firewall's state) in a folder of its own.
    static std::atomic<int> machines = 0;
    held->state = "/tmp/netpages-linux-suite-" + std::to_string(getpid()) + "-" + std::to_string(++machines);
    held->dhcpServer = std::make_unique<DhcpServer>(held->peer, "p-dh", "203.0.113", held->state + ".dnsmasq.leases");
    machine.backend = makeBackend(held->state);
    machine.wait = [held](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    machine.fixedAdapter = "np-lan";
    machine.freeAddress = "198.51.100.99";
    machine.freeMask = "255.255.255.0";
    machine.dhcpAdapter = "np-dh";
    machine.leaseWithin = std::chrono::seconds(8);
    machine.showsAddressWhileAcquiring = false;
    machine.serverlessAdapter = "np-lan";
    machine.serverlessAddress = "198.51.100.98";
    machine.serverlessMask = "255.255.255.0";
    return machine;
}

// Whether this process could make its test namespaces, tried in a child that then ends.
bool NamespacesAvailable() {
    if (geteuid() != 0) return false;
    const pid_t child = fork();
    if (child == 0) _exit(unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<Backend> LinuxInProcess(const std::string& state) {
    LinuxOptions options;
    options.stateDirectory = state;
    return CreateLinuxBackend(std::move(options));
}

std::vector<SuiteBackend> LinuxMachines() {
    if (!NamespacesAvailable()) return {};  // not root or no namespaces: nothing to run the suite on
    std::vector<SuiteBackend> machines = {{"Linux", [] { return MakeLinuxMachine(LinuxInProcess); }}};
#ifdef NETPAGES_BRIDGE_PROGRAM
    // The same machine through a bridge process in the test namespace.
    machines.push_back({"LinuxThroughBridge", [] {
        return MakeLinuxMachine([](const std::string& state) -> std::unique_ptr<Backend> {
            BridgeOptions options = LocalBridge(NETPAGES_BRIDGE_PROGRAM, "linux");
            options.environment.emplace_back("NETPAGES_LINUX_STATE", state);
            return std::make_unique<BridgeBackend>(std::move(options));
        });
    }});
#endif
    return machines;
}

INSTANTIATE_TEST_SUITE_P(Linux, AddressingSuite, testing::ValuesIn(LinuxMachines()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Linux, MonitorSuite, testing::ValuesIn(LinuxMachines()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Linux, FirewallSuite, testing::ValuesIn(LinuxMachines()), SuiteBackendName);

}  // namespace

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AddressingSuite);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FirewallSuite);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MonitorSuite);

}  // namespace service::suite
