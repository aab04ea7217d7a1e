// One session against a fleet: netpages-headless --hosts against four machines in namespaces of
// their own, one of which has no sshd: every reachable machine gets the change and its dump
// names it, the unreachable one fails alone and the exit status counts it.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge_fixture.h"
#include "ssh_machine.h"

namespace {

using namespace bridge_test;
using nlohmann::json;

// Looks a control up by id on one page of a dump. A miss gives a static null, so the returned
// reference stays valid after the call; a control without an id is compared as 0.
const json& Control(const json& dump, size_t page, int id) {
    static const json none;
    for (const json& control : dump["pages"][page]["controls"]) {
        if (control.value("id", 0) == id) return control;
    }
    return none;
}

TEST(Fleet, RunsTheSessionOnEveryMachineAndCountsTheOnesThatFailed) {
    std::string why;
    for (int i = 0; i < SshMachine::kMachines; ++i) {
        if (!SshMachine::Get(why, i)) GTEST_SKIP() << why;
    }
    SshMachine::Get(why, 2)->StopSshd();
    const std::string folder = std::filesystem::temp_directory_path() / ("netpages-fleet-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/hosts") << "# the audit\n root@" << SshMachine::Address(0) << "\n\nroot@"
                                     << SshMachine::Address(1) << "\nroot@" << SshMachine::Address(2) << "\nroot@"
                                     << SshMachine::Address(3) << "\n";
    std::ofstream(folder + "/port.actions") << "show 2\ntype 13015 \"Audit\"\ntype 13016 \"8443\"\nclick 13014\n"
                                               "answer keep\nclick 13017\n"
                                               "dump added\n";
    setenv("NETPAGES_SSH_CONFIG", SshMachine::ConfigFile().c_str(), 1);
    setenv("NETPAGES_REMOTE_BRIDGE", kBridgeProgram.c_str(), 1);
    setenv("NETPAGES_BRIDGE_TIMEOUT", "5", 1);
    const std::string command = std::string(NETPAGES_HEADLESS) + " --hosts " + folder + "/hosts --parallel 2 --actions " +
                                folder + "/port.actions > " + folder + "/out.json";
    const int status = std::system(command.c_str());
    std::ifstream out(folder + "/out.json");
    const json entries = json::parse(out, nullptr, false);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << entries.dump(1).substr(0, 2000);
    ASSERT_TRUE(entries.is_array());
    ASSERT_EQ(entries.size(), 4u);
    for (int i = 0; i < SshMachine::kMachines; ++i) {
        const json& entry = entries[i];
        const std::string machine = "root@" + SshMachine::Address(i);
        EXPECT_EQ(entry["machine"], machine);
        if (i == 2) {
            EXPECT_NE(entry["status"], 0) << "no sshd there";
            continue;
        }
        EXPECT_EQ(entry["status"], 0) << entry.dump(1).substr(0, 2000);
        ASSERT_TRUE(entry["dumps"].is_array());
        const json& added = entry["dumps"].back();
        EXPECT_EQ(added["machine"], machine);
        const json& rows = Control(added, 2, 13019)["rows"];
        ASSERT_TRUE(rows.is_array()) << added.dump().substr(0, 500);
        EXPECT_EQ(rows.back()["cells"][0], "Audit");
        EXPECT_EQ(rows.back()["cells"][1], "8443 (UDP)");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
