// Root through polkit: a user without the right to administer the network, on a machine whose
// network the kernel owns (no NetworkManager, no firewalld), gets the linux backend as root through
// pkexec when polkit allows it, and is told plainly when it does not. polkitd runs on the desktop
// sandbox's private bus, whose rules grant the bridge's action to nobody and deny it to daemon; the
// bridge's policy, naming the netpages-bridge built beside the tests, is bound over the machine's
// actions inside the test namespace only.
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "desktop_sandbox.h"
#include "test_network.h"

namespace {

using namespace bridge_test;
using namespace netpages_test;

// The bridge's policy in place, and a state folder of the test's own for the root bridge's linux
// backend; before the sandbox starts polkitd, which reads the actions once.
bool LayOutPolicy(std::string& why) {
    if (!EnterTestNamespace(why)) return false;
    const std::string folder = "/tmp/netpages-pkexec-" + std::to_string(getpid());
    std::filesystem::create_directories(folder + "/actions");
    std::filesystem::create_directories(folder + "/state");
    std::ifstream policyTemplate(NETPAGES_POLICY_TEMPLATE);
    std::stringstream policy;
    policy << policyTemplate.rdbuf();
    std::ofstream(folder + "/actions/org.netpages.bridge.policy")
        << std::regex_replace(policy.str(), std::regex("@NETPAGES_BRIDGE_INSTALLED@"), kBridgeProgram);
    std::filesystem::create_directories("/var/lib/netpages");
    const bool bound =
        mount((folder + "/actions").c_str(), "/usr/share/polkit-1/actions", nullptr, MS_BIND, nullptr) == 0 &&
        mount((folder + "/state").c_str(), "/var/lib/netpages", nullptr, MS_BIND, nullptr) == 0;
    if (!bound) why = "the bridge's policy could not be bound into place";
    return bound;
}

struct Outcome {
    int returned = -1;
    std::string answer;
};

// One command through command_client as that user, with the linux backend chosen.
Outcome RunAs(const SandboxUser& user, const std::string& command) {
    const CommandResult run = RunCommand(
        DesktopSandbox::AsUser(user, {"env", "SHELL=/bin/sh", "NETPAGES_SERVICE=linux", "NETPAGES_BRIDGE=" + kBridgeProgram,
                                      NETPAGES_COMMAND_CLIENT, command}),
        std::chrono::seconds(30));
    EXPECT_EQ(run.status, 0) << run.errors;
    Outcome outcome;
    const size_t line = run.output.find('\n');
    if (line == std::string::npos) return outcome;
    outcome.returned = std::stoi(run.output.substr(0, line));
    outcome.answer = run.output.substr(line + 1);
    return outcome;
}

TEST(PkexecBridge, AGrantedUserChangesTheFirewallAsRootAndADeniedUserIsToldSo) {
    std::string why;
    if (access("/usr/bin/pkexec", X_OK) != 0) GTEST_SKIP() << "pkexec is not installed";
    if (!LayOutPolicy(why)) GTEST_SKIP() << why;
    DesktopSandboxOptions options;
    options.managers = {Manager::Polkit};
    if (!DesktopSandbox::Shared(options).Start(why)) GTEST_SKIP() << why;

    const Outcome off = RunAs(kGrantedUser, "WINDOWSFIREWALLDISABLE");
    EXPECT_EQ(off.returned, 0) << off.answer;
    EXPECT_EQ(off.answer, "");
    // A new bridge for the next command reads back what the first one changed as root.
    EXPECT_EQ(RunAs(kGrantedUser, "WINDOWSFIREWALLISON").answer, "0");

    const Outcome denied = RunAs(kDeniedUser, "WINDOWSFIREWALLENABLE");
    EXPECT_EQ(denied.returned, service::kUnreachableReturn);
    EXPECT_EQ(denied.answer.rfind("ERROR: root through pkexec: not authorized", 0), 0u) << denied.answer;
    EXPECT_EQ(RunAs(kGrantedUser, "WINDOWSFIREWALLISON").answer, "0") << "the denied change was made";
}

}  // namespace
