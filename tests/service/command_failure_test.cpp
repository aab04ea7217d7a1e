// What the service tells a host of failed commands: the reason of the one that stands, a serial
// that tells a new failure from an old one, and which successes clear it.
#include <gtest/gtest.h>

#include "service/backend.h"
#include "service/command_failure.h"
#include "service/script_backend.h"
#include "test_records.h"

namespace service {
namespace {

struct Step {
    Command command;
    const char16_t* answer;
    int returned;
};

class CommandFailures : public testing::Test {
protected:
    void TearDown() override { InstallBackend(nullptr); }

    // Installs a script giving each step's answer in turn, then sends the steps.
    static void Run(const std::vector<Step>& steps) {
        auto script = std::make_unique<ScriptBackend>();
        for (const Step& step : steps) script->Enqueue(ToUtf8(InfoOf(step.command).name), step.answer, step.returned);
        InstallBackend(std::move(script));
        for (const Step& step : steps) {
            CommandRecord record = test::PageRecord(step.command);
            CString answer;
            ExecCMD(&record, &answer);
        }
    }
};

TEST_F(CommandFailures, TheLatestFailureStandsUntilTheSameCommandSucceeds) {
    const char16_t* polkit = u"ERROR: not authorized: the firewall (firewalld asked polkit)";
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* command;  // "" when none stands
        const char* reason;
        bool unreachable;
    } cases[] = {
        {"no failure", {{Command::FirewallIsOn, u"1", 0}}, "", "", false},
        {"a refusal", {{Command::FirewallDisable, polkit, 1}}, "WINDOWSFIREWALLDISABLE",
         "not authorized: the firewall (firewalld asked polkit)", false},
        {"kept by another command's success", {{Command::FirewallDisable, polkit, 1}, {Command::FirewallIsOn, u"1", 0}},
         "WINDOWSFIREWALLDISABLE", "not authorized: the firewall (firewalld asked polkit)", false},
        {"cleared by its own success", {{Command::FirewallDisable, polkit, 1}, {Command::FirewallDisable, u"", 0}}, "", "", false},
        {"the later of two", {{Command::RegSetIp, u"ERROR: NetMask \"255.0.255.0\" is not a contiguous mask", 1},
                              {Command::FirewallDisable, polkit, 1}},
         "WINDOWSFIREWALLDISABLE", "not authorized: the firewall (firewalld asked polkit)", false},
        {"a reason without the error prefix", {{Command::InitNetMonitor, u"cannot open", 1}}, "INITNETMONITOR", "cannot open", false},
        {"a failure without a reason", {{Command::InitNetMonitor, u"", 1}}, "INITNETMONITOR", "the command failed", false},
        {"an unreachable machine", {{Command::GetAdapterConfigInfo, u"ERROR: m2: ssh could not connect", kUnreachableReturn}},
         "GETADAPTERCONFIGINFO", "m2: ssh could not connect", true},
        {"the machine answers again", {{Command::GetAdapterConfigInfo, u"ERROR: m2: ssh could not connect", kUnreachableReturn},
                                       {Command::FirewallIsOn, u"1", 0}},
         "", "", false},
    };
    for (const auto& c : cases) {
        Run(c.steps);
        const CommandFailure standing = StandingFailure();
        EXPECT_EQ(standing.serial != 0, *c.command != '\0') << c.name;
        EXPECT_EQ(standing.command, c.command) << c.name;
        EXPECT_EQ(standing.reason, c.reason) << c.name;
        EXPECT_EQ(standing.unreachable, c.unreachable) << c.name;
    }
}

TEST_F(CommandFailures, ANewFailureHasAHigherSerialAndANewBackendStartsAfresh) {
    Run({{Command::FirewallDisable, u"ERROR: first", 1}});
    const uint64_t first = StandingFailure().serial;
    EXPECT_NE(first, 0u);
    auto script = std::make_unique<ScriptBackend>();
    script->Enqueue("WINDOWSFIREWALLDISABLE", u"ERROR: second", 1);
    script->Enqueue("WINDOWSFIREWALLDISABLE", u"ERROR: second", 1);
    Backend& answering = *script;
    InstallBackend(std::move(script));
    EXPECT_EQ(StandingFailure().serial, 0u) << "the failures were the old backend's";
    CommandRecord record = test::PageRecord(Command::FirewallDisable);
    for (int i = 0; i < 2; ++i) {
        CString answer;
        ExecCMD(&record, &answer);
        const CommandFailure again = StandingFailure();
        EXPECT_EQ(again.serial, static_cast<uint64_t>(i + 1)) << "the same failure again is a new one";
        EXPECT_EQ(again.reason, "second");
    }
    EXPECT_EQ(&CurrentBackend(), &answering);
}

TEST_F(CommandFailures, AnUnreachableMachineIsRememberedAfterItAnswersAgain) {
    Run({{Command::GetAdapterConfigInfo, u"ERROR: m2: no answer within 15 s", kUnreachableReturn},
         {Command::GetAdapterConfigInfo, u"<AdapterConfigInfo/>", 0},
         {Command::FirewallDisable, u"ERROR: refused", 1}});
    EXPECT_EQ(StandingFailure().command, "WINDOWSFIREWALLDISABLE");
    const CommandFailure unreachable = LastUnreachable();
    EXPECT_EQ(unreachable.command, "GETADAPTERCONFIGINFO");
    EXPECT_EQ(unreachable.reason, "m2: no answer within 15 s");
    EXPECT_TRUE(unreachable.unreachable);
    Run({{Command::FirewallIsOn, u"1", 0}});
    EXPECT_EQ(LastUnreachable().serial, 0u);
}

}  // namespace
}  // namespace service
