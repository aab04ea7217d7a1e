// How the bridge is reached: what a user names can never become an ssh option or shell text, and
// the environment's choice reaches the bridge.
#include <cstdlib>

#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "service/backend_from_environment.h"
#include "service/bridge_transport.h"

namespace service {
namespace {

// Checks how settings become the command line that starts a bridge, and which settings are turned
// down. SshBridge and PkexecBridge build the argument list or throw std::invalid_argument, so a
// bad value is stopped before a process is started. The later tests go through environment
// variables and CreateBackendFromEnvironment instead. Since those variables belong to the whole
// process, their fixture clears them after each test.
TEST(BridgeTransport, SshGetsTheDestinationAfterTheEndOfOptionsAndNeverPrompts) {
    SshSettings settings;
    // The spaces are deliberate: the path must stay a single argument, without quoting.
    settings.configFile = "/tmp/test ssh config";
    const BridgeOptions options = SshBridge("admin@db1", settings);
    const std::vector<std::string> expected = {"ssh", "-T", "-o", "BatchMode=yes", "-o", "ConnectTimeout=10",
                                               "-F", "/tmp/test ssh config", "--", "admin@db1", "netpages-bridge"};
    EXPECT_EQ(options.command, expected);
    EXPECT_EQ(options.peer, "admin@db1");
}

TEST(BridgeTransport, RefusesDestinationsAndPathsThatWouldBeReadAsOptionsOrShellText) {
    const char* const destinations[] = {"", "-oProxyCommand=touch /tmp/owned", "-p2222", "db1 touch /tmp/owned",
                                        "db1\nid", "db1\t"};
    for (const char* destination : destinations)
        EXPECT_THROW(SshBridge(destination, {}), std::invalid_argument) << destination;
    // ssh hands the remote command to a shell on the far side, so a path with a space would be
    // split into a program and an argument, and a semicolon would start a second command.
    const char* const paths[] = {"", "-h", "netpages-bridge; id", "$(id)", "nb`id`", "/opt/np/netpages bridge", "a|b"};
    for (const char* path : paths) {
        SshSettings settings;
        settings.bridgePath = path;
        EXPECT_THROW(SshBridge("db1", settings), std::invalid_argument) << path;
    }
    EXPECT_THROW(PkexecBridge("netpages-bridge"), std::invalid_argument);  // pkexec wants an absolute path
    // The refusals must not go too far: a user and a port given in ssh's URI form are accepted.
    EXPECT_NO_THROW(SshBridge("ssh://admin@db1.example:2222", {}));
}

class BridgeFromEnvironment : public testing::Test {
protected:
    void TearDown() override {
        for (const char* name : {"NETPAGES_SERVICE", "NETPAGES_BRIDGE", "NETPAGES_BRIDGE_SERVICE", "NETPAGES_REMOTE",
                                 "NETPAGES_BRIDGE_TIMEOUT", "NETPAGES_SERVICE_LOG"})
            unsetenv(name);
    }
};

// The log records each command once: the bridge this side starts does not record it again.
TEST_F(BridgeFromEnvironment, ALocalBridgeAnswersWithTheServiceItIsGiven) {
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("netpages-bridge-log-" + std::to_string(getpid()) + ".jsonl");
    setenv("NETPAGES_SERVICE", "bridge", 1);
    setenv("NETPAGES_BRIDGE", bridge_test::kBridgeProgram.c_str(), 1);
    setenv("NETPAGES_BRIDGE_SERVICE", "sim", 1);
    setenv("NETPAGES_SERVICE_LOG", log.c_str(), 1);
    std::unique_ptr<Backend> backend = CreateBackendFromEnvironment();
    EXPECT_EQ(test::Execute(*backend, test::PageRecord(Command::FirewallIsOn)).answer, "1");
    // Destroys the backend before the log is read, so it can no longer add to the file being
    // counted.
    backend.reset();
    std::ifstream recorded(log);
    std::string line;
    int lines = 0;
    while (std::getline(recorded, line)) ++lines;
    EXPECT_EQ(lines, 1);
    std::filesystem::remove(log);
}

TEST_F(BridgeFromEnvironment, RefusesWhatCannotBeMadeSafe) {
    // A timeout of 0 would leave no time for an answer, and a bridge whose own service is a bridge
    // would lead to yet another one.
    const std::pair<const char*, const char*> refused[] = {
        {"NETPAGES_REMOTE", "-oProxyCommand=touch /tmp/owned"},
        {"NETPAGES_BRIDGE_TIMEOUT", "0"},
        {"NETPAGES_BRIDGE_SERVICE", "bridge"},
    };
    for (const auto& [name, value] : refused) {
        setenv("NETPAGES_SERVICE", "bridge", 1);
        setenv(name, value, 1);
        EXPECT_THROW(CreateBackendFromEnvironment(), std::invalid_argument) << name << "=" << value;
        // Called by hand so that the next round fails through its own variable and not through one
        // left from this round. The framework calls it again at the end, where unsetting a missing
        // name does nothing.
        TearDown();
    }
}

}  // namespace
}  // namespace service
