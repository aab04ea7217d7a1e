// The backend the environment chooses when no host installed one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "service/backend.h"
#include "test_records.h"

namespace service {
namespace {

// The environment and the installed backend belong to the whole process, so each test has to leave
// both as it found them.
class BackendChoice : public testing::Test {
protected:
    void TearDown() override {
        for (const char* name : {"NETPAGES_SERVICE", "NETPAGES_SERVICE_SCRIPT", "NETPAGES_SERVICE_LOG", "NETPAGES_SIM_SCENARIO"})
            unsetenv(name);
        // Comes after the variables are cleared, so the next choice is not made from this test's
        // settings.
        InstallBackend(nullptr);
    }

    // Sends one command through ExecCMD and gives the answer as UTF-8; the return value is passed
    // on only when asked for.
    static std::string Ask(Command command, int* returned = nullptr) {
        CommandRecord record = test::PageRecord(command);
        CString answer;
        const int value = ExecCMD(&record, &answer);
        if (returned) *returned = value;
        return ToUtf8(answer);
    }
};

TEST_F(BackendChoice, SimulatedMachineByDefault) {
    InstallBackend(nullptr);
    EXPECT_TRUE(Ask(Command::GetAdapterConfigInfo).starts_with("<AdapterConfigInfo>"));
}

TEST_F(BackendChoice, ScriptWithItsFileAndLog) {
    const auto folder = std::filesystem::temp_directory_path();
    const std::string script = (folder / "netpages_choice.json").string();
    const std::string log = (folder / "netpages_choice.log").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before a backend reads it.
    std::ofstream(script, std::ios::trunc) << R"({"WINDOWSFIREWALLISON": ["1"]})";
    // A log left by an earlier run would satisfy the size check below.
    std::filesystem::remove(log);
    setenv("NETPAGES_SERVICE", "script", 1);
    setenv("NETPAGES_SERVICE_SCRIPT", script.c_str(), 1);
    setenv("NETPAGES_SERVICE_LOG", log.c_str(), 1);
    InstallBackend(nullptr);
    EXPECT_EQ(Ask(Command::FirewallIsOn), "1");
    // The script backend is dropped before its log is measured, so the check does not depend on
    // when the log is written out.
    InstallBackend(nullptr);
    EXPECT_TRUE(std::filesystem::file_size(log) > 0);
    std::filesystem::remove(script);
    std::filesystem::remove(log);
}

TEST_F(BackendChoice, UnusableChoiceAnswersWhy) {
    const struct {
        const char* variable;
        const char* value;
        const char* named;
    } cases[] = {
        {"NETPAGES_SERVICE", "simulated", "NETPAGES_SERVICE=simulated"},
        {"NETPAGES_SIM_SCENARIO", "/nonexistent/scenario.xml", "/nonexistent/scenario.xml"},
    };
    for (const auto& test : cases) {
        setenv(test.variable, test.value, 1);
        InstallBackend(nullptr);
        int returned = 0;
        const std::string answer = Ask(Command::GetDnsInfo, &returned);
        EXPECT_EQ(returned, 1);
        EXPECT_TRUE(answer.starts_with("ERROR: ")) << answer;
        EXPECT_NE(answer.find(test.named), std::string::npos) << answer;
        EXPECT_EQ(InitModelInterface(u""), 0);
        // Without this, the first bad setting would still be in force in the second case and hide
        // the one under test.
        unsetenv(test.variable);
    }
}

}  // namespace
}  // namespace service
