// The question after a change, as the service runs it: the rollback armed before the change, the
// question after it, and the rollback dropped or carried out by the answer; every way it can go
// wrong is said, never taken for success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/backend.h"
#include "service/change_confirmation.h"
#include "service/command_failure.h"
#include "service/script_backend.h"
#include "test_records.h"

namespace service {
namespace {

struct Canned {
    Command command;
    const char16_t* answer;
    int returned;
};

const char16_t* kNotArmed = u"<Rollback><NotArmed>this machine cannot</NotArmed></Rollback>";

class ChangeConfirmations : public testing::Test {
protected:
    void TearDown() override {
        InstallChangeConfirmation({});
        InstallBackend(nullptr);
    }

    // A script answering the canned steps, the rest empty: a rollback is armed unless one says otherwise.
    ScriptBackend& Install(const std::vector<Canned>& canned) {
        auto script = std::make_unique<ScriptBackend>();
        for (const Canned& step : canned) script->Enqueue(ToUtf8(InfoOf(step.command).name), step.answer, step.returned);
        script->Enqueue("ARMROLLBACK", u"");
        ScriptBackend& installed = *script;
        InstallBackend(std::move(script));
        return installed;
    }

    void Ask(int seconds, bool keep) {
        ChangeConfirmation confirmation;
        confirmation.secondsFor = [seconds](ChangeKind) { return seconds; };
        confirmation.keep = [this, keep](const ChangeQuestion& question) {
            asked.push_back(question);
            question.stillAsking(question.seconds - 1);
            return keep;
        };
        InstallChangeConfirmation(std::move(confirmation));
    }

    static std::vector<std::string> Names(const ScriptBackend& script) {
        std::vector<std::string> names;
        for (const CommandRecord& record : script.Records()) names.push_back(ToUtf8(record.CommandName));
        return names;
    }

    static std::pair<int, std::string> Send(const CommandRecord& record) {
        CommandRecord sent = record;
        CString answer;
        const int returned = ExecCMD(&sent, &answer);
        return {returned, ToUtf8(answer)};
    }

    std::vector<ChangeQuestion> asked;
};

const CommandRecord kDhcp = test::PageRecord(Command::SetDhcpEnable, "SZ**eth1%%SZ**", "DW");

TEST_F(ChangeConfirmations, EachOutcomeOfTheQuestionReachesTheMachineAndThePage) {
    const struct {
        const char* what;
        std::vector<Canned> canned;
        bool keep;
        int returned;
        std::string answer;
        std::vector<std::string> sent;
    } cases[] = {
        {"kept", {}, true, 0, "", {"ARMROLLBACK", "SETDHCPENABLE", "EXTENDROLLBACK", "EXTENDROLLBACK", "CONFIRMCHANGE"}},
        {"not kept", {}, false, 1, "ERROR: reverted: not confirmed",
         {"ARMROLLBACK", "SETDHCPENABLE", "EXTENDROLLBACK", "EXTENDROLLBACK", "REVERTCHANGE"}},
        {"not kept, and the revert fails", {{Command::RevertChange, u"ERROR: the checkpoint is gone", 1}}, false, 1,
         "ERROR: not confirmed, and reverting failed: the checkpoint is gone",
         {"ARMROLLBACK", "SETDHCPENABLE", "EXTENDROLLBACK", "EXTENDROLLBACK", "REVERTCHANGE"}},
        {"kept, but the machine cannot keep it", {{Command::ConfirmChange, u"ERROR: no such checkpoint", 1}}, true, 1,
         "ERROR: the change could not be kept: no such checkpoint; it was reverted",
         {"ARMROLLBACK", "SETDHCPENABLE", "EXTENDROLLBACK", "EXTENDROLLBACK", "CONFIRMCHANGE", "REVERTCHANGE"}},
        {"the machine cannot arm one: made unasked", {{Command::ArmRollback, kNotArmed, 0}}, true, 0, "",
         {"ARMROLLBACK", "SETDHCPENABLE"}},
        {"arming fails: not made", {{Command::ArmRollback, u"ERROR: NetworkManager does not answer", 1}}, true, 1,
         "ERROR: the change was not made: its rollback could not be armed: NetworkManager does not answer", {"ARMROLLBACK"}},
        {"the machine is unreachable: said so", {{Command::ArmRollback, u"ERROR: m2: ssh could not connect", kUnreachableReturn}},
         true, kUnreachableReturn, "ERROR: the change was not made: its rollback could not be armed: m2: ssh could not connect",
         {"ARMROLLBACK"}},
        {"the change fails: taken back, not asked", {{Command::SetDhcpEnable, u"ERROR: no lease", 1}}, true, 1, "ERROR: no lease",
         {"ARMROLLBACK", "SETDHCPENABLE", "REVERTCHANGE"}},
    };
    for (const auto& c : cases) {
        asked.clear();
        ScriptBackend& script = Install(c.canned);
        Ask(20, c.keep);
        const auto [returned, answer] = Send(kDhcp);
        EXPECT_EQ(returned, c.returned) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(Names(script), c.sent) << c.what;
        if (c.answer.empty()) EXPECT_EQ(StandingFailure().serial, 0u) << c.what;
        else EXPECT_EQ(StandingFailure().reason, c.answer.substr(7)) << c.what << ": the host's notice says why";
    }
}

TEST_F(ChangeConfirmations, TheRollbackCoversTheCountdownAndTheQuestionNamesTheChange) {
    ScriptBackend& script = Install({});
    Ask(20, true);
    Send(kDhcp);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, ChangeKind::Addressing);
    EXPECT_EQ(asked[0].command, "SETDHCPENABLE");
    EXPECT_EQ(asked[0].adapter, "eth1");
    EXPECT_EQ(asked[0].seconds, 20);
    const std::vector<CommandRecord>& sent = script.Records();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(ToUtf8(sent[0].ParamText), "SZ**SETDHCPENABLE%%SZ**eth1%%DW**25") << "a few seconds beyond the countdown";
    EXPECT_EQ(ToUtf8(sent[2].ParamText), "DW**25") << "renewed once the change is made";
    EXPECT_EQ(ToUtf8(sent[3].ParamText), "DW**24") << "and as the countdown goes";
}

TEST_F(ChangeConfirmations, OnlyTheKindsTheHostAsksAboutAreAsked) {
    const struct {
        const char* what;
        CommandRecord record;
        std::vector<std::string> sent;
    } cases[] = {
        {"firewall change, not asked", test::PageRecord(Command::FirewallDisable), {"WINDOWSFIREWALLDISABLE"}},
        {"addressing change, asked", kDhcp, {"ARMROLLBACK", "SETDHCPENABLE", "EXTENDROLLBACK", "EXTENDROLLBACK", "CONFIRMCHANGE"}},
        {"REGSETIP only stores", test::PageRecord(Command::RegSetIp, "<REGIP><AdapterName>eth1</AdapterName></REGIP>"),
         {"REGSETIP"}},
        {"a query", test::PageRecord(Command::GetDnsInfo), {"GETDNSINFO"}},
    };
    for (const auto& c : cases) {
        ScriptBackend& script = Install({});
        ChangeConfirmation confirmation;
        confirmation.secondsFor = [](ChangeKind kind) { return kind == ChangeKind::Addressing ? 20 : 0; };
        confirmation.keep = [](const ChangeQuestion& question) {
            question.stillAsking(question.seconds - 1);
            return true;
        };
        InstallChangeConfirmation(std::move(confirmation));
        Send(c.record);
        EXPECT_EQ(Names(script), c.sent) << c.what;
    }
}

TEST_F(ChangeConfirmations, AnotherChangeWhileTheQuestionIsOpenIsRefusedAndQueriesAnswer) {
    ScriptBackend& script = Install({{Command::FirewallIsOn, u"1", 0}});
    std::vector<std::pair<int, std::string>> during;
    ChangeConfirmation confirmation;
    confirmation.secondsFor = [](ChangeKind) { return 20; };
    confirmation.keep = [&during](const ChangeQuestion&) {
        during.push_back(Send(test::PageRecord(Command::FirewallDisable)));
        during.push_back(Send(test::PageRecord(Command::RegSetIp, "<REGIP><AdapterName>eth1</AdapterName></REGIP>")));
        during.push_back(Send(test::PageRecord(Command::FirewallIsOn)));
        return true;
    };
    InstallChangeConfirmation(std::move(confirmation));
    EXPECT_EQ(Send(kDhcp).first, 0);
    ASSERT_EQ(during.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(during[i].first, 1);
        EXPECT_EQ(during[i].second, "ERROR: the change was not made: the last change waits to be kept or reverted");
    }
    EXPECT_EQ(during[2], std::make_pair(0, std::string("1")));
    for (const std::string& name : Names(script)) EXPECT_NE(name, "WINDOWSFIREWALLDISABLE");
    EXPECT_EQ(Send(test::PageRecord(Command::FirewallDisable)).first, 0) << "settled: changes go through again";
}

}  // namespace
}  // namespace service
