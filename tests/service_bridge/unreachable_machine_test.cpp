// A machine that cannot be reached never reads as a success: the headless session against it
// fails and names the machine and the reason, even when no page showed a message (the network
// page shows no adapters, the firewall page the firewall off), and so does its fleet entry.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge_fixture.h"
#include "ssh_machine.h"

namespace {

using namespace bridge_test;
using nlohmann::json;

struct HostRun {
    int status = -1;
    json out;
    std::string errors;
};

class UnreachableMachine : public testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("netpages-unreachable-" + std::to_string(getpid()));
        setenv("NETPAGES_SSH_CONFIG", SshMachine::ConfigFile().c_str(), 1);
        setenv("NETPAGES_REMOTE_BRIDGE", kBridgeProgram.c_str(), 1);
        setenv("NETPAGES_BRIDGE_TIMEOUT", "5", 1);
        setenv("NETPAGES_REGISTRY", "/nonexistent", 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Files are made once the machines run: the test namespace has a /tmp of its own.
    std::string Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(m_folder);
        std::ofstream(m_folder / name) << text;
        return (m_folder / name).string();
    }

    HostRun Headless(const std::string& arguments) const {
        const std::string out = (m_folder / "out.json").string();
        const std::string errors = (m_folder / "errors.txt").string();
        const std::string command = "timeout 100 " + std::string(NETPAGES_HEADLESS) + " " + arguments + " > " + out + " 2> " + errors;
        const int status = std::system(command.c_str());
        HostRun run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream outFile(out);
        run.out = json::parse(outFile, nullptr, false);
        std::ifstream errorFile(errors);
        std::stringstream text;
        text << errorFile.rdbuf();
        run.errors = text.str();
        return run;
    }

    std::filesystem::path m_folder;
};

TEST_F(UnreachableMachine, TheSessionFailsAndSaysWhyEvenWithoutAMessage) {
    std::string why;
    SshMachine* machine = SshMachine::Get(why, 1);
    if (!machine) GTEST_SKIP() << why;
    machine->StopSshd();
    const std::string destination = "root@" + SshMachine::Address(1);
    const struct {
        const char* name;
        const char* actions;
    } cases[] = {
        {"the network page alone", "show 0\n"},
        {"the firewall page", "show 2\n"},
    };
    for (const auto& c : cases) {
        const HostRun run = Headless("--host " + destination + " --actions " + Write("session.actions", c.actions));
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find(destination), std::string::npos) << c.name << ": " << run.errors;
        EXPECT_NE(run.errors.find("ssh could not connect"), std::string::npos) << c.name << ": " << run.errors;
        ASSERT_TRUE(run.out.is_array() && !run.out.empty()) << c.name << ": the dumps are printed all the same";
        const json& notice = run.out.back()["notice"];
        ASSERT_TRUE(notice.is_object()) << c.name << ": " << run.out.back().dump().substr(0, 300);
        EXPECT_EQ(notice["unreachable"], true) << c.name;
        EXPECT_NE(notice["reason"].get<std::string>().find(destination), std::string::npos) << c.name << ": " << notice;
        EXPECT_TRUE(run.out.back()["dialogs"].empty()) << c.name << ": no page announced it";
    }
}

TEST_F(UnreachableMachine, ItsFleetEntryFailsWithTheMachineAndTheReason) {
    std::string why;
    for (int i = 0; i < 2; ++i) {
        if (!SshMachine::Get(why, i)) GTEST_SKIP() << why;
    }
    SshMachine::Get(why, 1)->StopSshd();
    const std::string reachable = "root@" + SshMachine::Address(0);
    const std::string unreachable = "root@" + SshMachine::Address(1);
    const HostRun run = Headless("--hosts " + Write("hosts", reachable + "\n" + unreachable + "\n") + " --actions " +
                             Write("audit.actions", "show 2\n"));
    EXPECT_EQ(run.status, 1) << "one machine failed: " << run.out.dump(1).substr(0, 2000);
    ASSERT_TRUE(run.out.is_array() && run.out.size() == 2u) << run.errors;
    EXPECT_EQ(run.out[0]["status"], 0) << run.out[0].dump(1).substr(0, 2000);
    EXPECT_FALSE(run.out[0].contains("error"));
    EXPECT_TRUE(run.out[0]["dumps"].back()["notice"].is_null());
    const json& failed = run.out[1];
    EXPECT_NE(failed["status"], 0);
    ASSERT_TRUE(failed["error"].is_string()) << failed.dump(1).substr(0, 2000);
    const std::string error = failed["error"];
    EXPECT_NE(error.find(unreachable), std::string::npos) << error;
    EXPECT_NE(error.find("ssh could not connect"), std::string::npos) << error;
}

}  // namespace
