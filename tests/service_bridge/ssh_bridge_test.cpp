// The bridge to another machine through OpenSSH: the service suite answered from the far side,
// a connection cut mid-command (ssh killed, packets dropped) answering an error in bounded time
// and reconnecting, a machine without the bridge or without an sshd named as such.
#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "large_listing.h"
#include "service/backend_from_environment.h"
#include "service/bridge_backend.h"
#include "service_suite.h"
#include "ssh_machine.h"

namespace service {
namespace {

using namespace bridge_test;
using test::Execute;
using test::PageRecord;

// The ssh processes this test process started; used both to cut a connection and to check that
// none is left over.
std::vector<pid_t> SshChildren() { return ChildrenNamed("ssh"); }

TEST(SshBridge, AnswersFromTheFarMachineAndTellsWhoItIs) {
    NETPAGES_REQUIRE_SSH_MACHINE(machine);
    BridgeBackend backend(machine->Bridge("far", std::chrono::seconds(10)));
    ASSERT_TRUE(backend.Open()) << backend.LastFailure();
    // The far sshd's configuration sets NETPAGES_SERVICE=sim for its sessions, so this name shows
    // that the far side chose the backend.
    EXPECT_EQ(backend.Peer().backend, "sim");
    EXPECT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).answer, "1");
    // A command refused on the far side comes back as an ordinary reply, return value 1 and an
    // ERROR text, over a connection that still works.
    const test::Reply refused = Execute(backend, PageRecord(Command::InitNetMonitor, "DW**99", "DW"));
    EXPECT_EQ(refused.returned, 1);
    EXPECT_EQ(refused.answer.rfind("ERROR: ", 0), 0u);
    backend.Close();
}

TEST(SshBridge, CarriesAnAnswerLargerThanAFrameWhole) {
    NETPAGES_REQUIRE_SSH_MACHINE(machine);
    SshSettings settings = SshMachine::Settings();
    settings.bridgePath = kListingBridge;
    BridgeOptions options = SshBridge("far", settings);
    options.timeout = std::chrono::seconds(60);
    BridgeBackend backend(options);
    CString answer;
    ASSERT_EQ(backend.Execute(PageRecord(Command::GetSysPortListMonitor, "DW**1", "DW"), answer), 0) << ToUtf8(answer.Left(200));
    EXPECT_GT(ToUtf8(answer).size(), 20u * 1024 * 1024);
    EXPECT_TRUE(answer.str() == LargeListing(kBusyMachineSockets)) << "an answer of " << answer.GetLength() << " units";
    EXPECT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).returned, 0);
}

TEST(SshBridge, TheEnvironmentNamesTheMachine) {
    NETPAGES_REQUIRE_SSH_MACHINE(machine);
    setenv("NETPAGES_REMOTE", "far", 1);
    setenv("NETPAGES_SSH_CONFIG", machine->ConfigFile().c_str(), 1);
    setenv("NETPAGES_REMOTE_BRIDGE", kBridgeProgram.c_str(), 1);
    const std::unique_ptr<Backend> backend = CreateBackendFromEnvironment();
    // Cleared before the first command, so later tests do not inherit them and the backend has to
    // work from what it took at creation.
    for (const char* name : {"NETPAGES_REMOTE", "NETPAGES_SSH_CONFIG", "NETPAGES_REMOTE_BRIDGE"}) unsetenv(name);
    EXPECT_EQ(Execute(*backend, PageRecord(Command::FirewallIsOn)).answer, "1");
}

TEST(SshBridge, KillingSshMidCommandAnswersAtOnceAndTheNextCommandReconnects) {
    NETPAGES_REQUIRE_SSH_MACHINE(machine);
    BridgeBackend backend(machine->Bridge("far-faults", std::chrono::seconds(10)));
    ASSERT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).answer, "1");
    std::thread killer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (pid_t pid : SshChildren()) kill(pid, SIGKILL);
    });
    const auto start = std::chrono::steady_clock::now();
    const test::Reply lost = Execute(backend, PageRecord(Command::GetDnsInfo));  // delayed 4 s on the far side
    killer.join();
    EXPECT_LT(Since(start), std::chrono::milliseconds(3000));
    EXPECT_EQ(lost.returned, kUnreachableReturn);
    EXPECT_EQ(lost.answer, "ERROR: far-faults: the bridge ended (exit status 137)");
    EXPECT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).answer, "1");
}

TEST(SshBridge, DroppedPacketsEndTheCommandAtTheTimeLimitAndTheNextCommandReconnects) {
    NETPAGES_REQUIRE_SSH_MACHINE(machine);
    BridgeBackend backend(machine->Bridge("far", std::chrono::seconds(2)));
    ASSERT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).answer, "1");
    const auto nft = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"nft"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        netpages_test::RunChecked(machine->Peer().Inside(command));
    };
    nft({"add", "table", "inet", "np_cut"});
    nft({"add", "chain", "inet", "np_cut", "in", "{ type filter hook input priority -10; policy drop; }"});
    const auto start = std::chrono::steady_clock::now();
    const test::Reply lost = Execute(backend, PageRecord(Command::GetDnsInfo));
    EXPECT_LT(Since(start), std::chrono::milliseconds(4000));
    EXPECT_EQ(lost.returned, kUnreachableReturn);
    EXPECT_EQ(lost.answer, "ERROR: far: no answer within 2 s");
    EXPECT_TRUE(SshChildren().empty()) << "the stalled ssh was left running";
    nft({"delete", "table", "inet", "np_cut"});
    EXPECT_EQ(Execute(backend, PageRecord(Command::FirewallIsOn)).answer, "1");
}

TEST(SshBridge, AMachineWithoutTheBridgeOrWithoutSshdSaysSo) {
    NETPAGES_REQUIRE_SSH_MACHINE(machine);
    SshSettings missing = machine->Settings();
    missing.bridgePath = "/opt/nowhere/netpages-bridge";
    BridgeBackend noBridge(SshBridge("far", missing));
    const test::Reply noBridgeReply = Execute(noBridge, PageRecord(Command::FirewallIsOn));
    EXPECT_EQ(noBridgeReply.returned, kUnreachableReturn);
    EXPECT_NE(noBridgeReply.answer.find("/opt/nowhere/netpages-bridge is not installed on far"), std::string::npos)
        << noBridgeReply.answer;

    BridgeBackend noSshd(SshBridge("root@192.0.2.1", machine->Settings()));  // the near end: nothing listens there
    EXPECT_FALSE(noSshd.Open());
    EXPECT_NE(noSshd.LastFailure().find("ssh could not connect"), std::string::npos) << noSshd.LastFailure();
    EXPECT_NE(noSshd.LastFailure().find("Connection refused"), std::string::npos) << noSshd.LastFailure();
}

}  // namespace

namespace suite {
namespace {

// The suite through ssh, answered by the simulated machine on the far side; skipped with the
// reason when the test's sshd cannot be had.
std::vector<SuiteBackend> FarMachines() {
    // This runs while tests are being registered, so it checks only cheap conditions; an empty
    // list generates no tests. The machine itself is started later, inside the factory, and Get
    // hands the same one to each test.
    if (geteuid() != 0 || access("/usr/sbin/sshd", X_OK) != 0) return {};
    return {{"SimThroughSsh", [] {
        std::string why;
        bridge_test::SshMachine* far = bridge_test::SshMachine::Get(why);
        if (!far) return SuiteMachine();
        return FarSimulatedMachine(std::make_unique<BridgeBackend>(far->Bridge("far", std::chrono::seconds(10))));
    }}};
}

INSTANTIATE_TEST_SUITE_P(Ssh, AddressingSuite, testing::ValuesIn(FarMachines()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Ssh, MonitorSuite, testing::ValuesIn(FarMachines()), SuiteBackendName);
INSTANTIATE_TEST_SUITE_P(Ssh, FirewallSuite, testing::ValuesIn(FarMachines()), SuiteBackendName);

}  // namespace
}  // namespace suite
}  // namespace service
