// The simulated machine's rollback of a change a person is asked to keep: the part the change
// makes is held with its deadline in the machine and its state file, given back on REVERTCHANGE or
// when a later command or opening finds the deadline passed, also in another process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "service/rollback_params.h"
#include "service/sim_backend.h"
#include "test_records.h"

namespace service {
namespace {

using std::chrono::milliseconds;

// Several backends inside one test stand for separate processes: they share nothing but the state
// file and the wall clock, which moves only when a test moves it.
class HeldRollback : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("netpages-held-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A process of the machine on the shared state file, whose wall clock stands at *wall.
    std::unique_ptr<Backend> Process() {
        SimOptions options;
        options.statePath = (m_dir / "state.xml").string();
        // Read through this at each call, so moving m_wall also reaches backends opened earlier.
        options.wallClock = [this] { return m_wall; };
        std::unique_ptr<Backend> backend = CreateSimBackend(options);
        backend->Open();
        return backend;
    }

    // A missing file reads as empty text, in which no rollback is found either.
    std::string State() const {
        std::ifstream file(m_dir / "state.xml");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path m_dir;
    // A fixed start, so that deadlines do not depend on how long the test takes.
    milliseconds m_wall{1'800'000'000'000};
};

// To be called before the change itself, so that what is held is the state to go back to. The
// adapter is empty for a firewall change.
test::Reply Arm(Backend& backend, Command change, const std::string& adapter, int seconds) {
    return test::Execute(backend, RollbackRecord(Command::ArmRollback, ArmParamText({change, adapter, seconds})));
}

// Whether the adapter is on DHCP, as the adapter list says.
bool OnDhcp(Backend& backend, const std::string& adapter) {
    const std::string list = test::Execute(backend, test::PageRecord(Command::GetAdapterConfigInfo)).answer;
    const size_t group = list.find("<Name>" + adapter + "</Name>");
    // True when the flag comes after this adapter's name and before the next one. For the last
    // adapter the second search gives npos, the largest value, so a flag found still counts; a
    // flag not found is npos itself and is never less.
    return list.find("<DhcpEnabled>1</DhcpEnabled>", group) < list.find("<Name>", group + 1);
}

bool FirewallOn(Backend& backend) { return test::Execute(backend, test::PageRecord(Command::FirewallIsOn)).answer == "1"; }

// The empty second parameter puts wlan0 on DHCP, which it is not on at the start.
const CommandRecord kWlanToDhcp = test::PageRecord(Command::SetDhcpEnable, "SZ**wlan0%%SZ**", "DW");

TEST_F(HeldRollback, KeptStaysRevertedGoesBackAndOnlyThePartItNamesMoves) {
    for (const bool keep : {true, false}) {
        // Without this the second round would start from the machine the first one kept, with
        // wlan0 already on DHCP.
        std::filesystem::remove(m_dir / "state.xml");
        std::unique_ptr<Backend> machine = Process();
        ASSERT_EQ(Arm(*machine, Command::SetDhcpEnable, "wlan0", 25).returned, 0);
        ASSERT_EQ(test::Execute(*machine, kWlanToDhcp).returned, 0);
        // Meanwhile another change, on another adapter, made unasked.
        ASSERT_EQ(test::Execute(*machine, test::PageRecord(Command::SetDhcpEnable, "SZ**vnet0%%SZ**", "DW")).returned, 0);
        EXPECT_NE(State().find("<rollback"), std::string::npos) << "held in the state file";
        const Command settle = keep ? Command::ConfirmChange : Command::RevertChange;
        ASSERT_EQ(test::Execute(*machine, RollbackRecord(settle)).returned, 0);
        // Kept means still on DHCP, reverted means off it, so keep is itself the expected value.
        EXPECT_EQ(OnDhcp(*machine, "wlan0"), keep);
        EXPECT_TRUE(OnDhcp(*machine, "vnet0")) << "a revert takes back its own adapter only";
        EXPECT_EQ(State().find("<rollback"), std::string::npos);
        // After a confirmation too, a late revert must find nothing held and leave the adapter as
        // it is.
        EXPECT_EQ(test::Execute(*machine, RollbackRecord(Command::RevertChange)).returned, 0) << "nothing armed: nothing to do";
        EXPECT_EQ(OnDhcp(*machine, "wlan0"), keep);
    }
}

TEST_F(HeldRollback, TheFirewallGoesBackWhole) {
    std::unique_ptr<Backend> machine = Process();
    ASSERT_EQ(Arm(*machine, Command::FirewallDisable, "", 25).returned, 0);
    ASSERT_EQ(test::Execute(*machine, test::PageRecord(Command::FirewallDisable)).returned, 0);
    // Shows that the change took effect; otherwise the last check would pass with nothing
    // reverted.
    EXPECT_FALSE(FirewallOn(*machine));
    ASSERT_EQ(test::Execute(*machine, RollbackRecord(Command::RevertChange)).returned, 0);
    EXPECT_TRUE(FirewallOn(*machine));
}

TEST_F(HeldRollback, AProcessThatDiedUnconfirmedIsTakenBackOncePastTheDeadline) {
    {
        // Destroyed at the end of the block without confirming or reverting, as a process that
        // died.
        std::unique_ptr<Backend> dying = Process();
        ASSERT_EQ(Arm(*dying, Command::SetDhcpEnable, "wlan0", 25).returned, 0);
        ASSERT_EQ(test::Execute(*dying, kWlanToDhcp).returned, 0);
        // The new deadline counts from now and replaces the 25 seconds: the change stands at 9
        // seconds and is taken back at 10. Added to the old deadline, it would have fallen due
        // only at 35.
        ASSERT_EQ(test::Execute(*dying, RollbackRecord(Command::ExtendRollback, ExtendParamText(10))).returned, 0);
    }
    m_wall += milliseconds(9000);
    std::unique_ptr<Backend> early = Process();
    EXPECT_TRUE(OnDhcp(*early, "wlan0")) << "before the deadline the change stands";
    // The rollback armed by the first process also blocks a second one here, through the shared
    // file.
    const test::Reply second = Arm(*early, Command::FirewallDisable, "", 25);
    EXPECT_EQ(second.returned, 1);
    EXPECT_EQ(second.answer, "ERROR: another change waits to be kept or reverted");

    // Exactly 10 seconds after the extension: a deadline just reached already counts as passed.
    m_wall += milliseconds(1000);
    std::unique_ptr<Backend> late = Process();
    // Checked before any command is sent, so only the opening can have removed it.
    EXPECT_EQ(State().find("<rollback"), std::string::npos) << "the opening took it back";
    EXPECT_FALSE(OnDhcp(*late, "wlan0"));
    EXPECT_FALSE(OnDhcp(*early, "wlan0")) << "and the other process sees it";
}

TEST_F(HeldRollback, RefusesWhatItCannotHold) {
    std::unique_ptr<Backend> machine = Process();
    // Raw parameter texts, each wrong in one respect: the command, a missing adapter, an unknown
    // adapter, and 0 seconds, just below the range.
    const struct {
        std::string params;
        std::string answer;
    } cases[] = {
        {"SZ**GETDNSINFO%%SZ**%%DW**20", "ERROR: \"GETDNSINFO\" names no change a rollback covers"},
        {"SZ**SETDHCPENABLE%%SZ**%%DW**20", "ERROR: the rollback of an addressing change needs the adapter's name"},
        {"SZ**SETDHCPENABLE%%SZ**eth9%%DW**20", "ERROR: unknown adapter \"eth9\""},
        {"SZ**SETDHCPENABLE%%SZ**eth0%%DW**0", "ERROR: a rollback falls due after 1 to 3600 seconds, not 0"},
    };
    for (const auto& c : cases) {
        const test::Reply reply = test::Execute(*machine, RollbackRecord(Command::ArmRollback, c.params));
        EXPECT_EQ(reply.returned, 1) << c.params;
        EXPECT_EQ(reply.answer, c.answer) << c.params;
    }
    // Also shows that none of the refused requests above left a rollback armed.
    EXPECT_EQ(test::Execute(*machine, RollbackRecord(Command::ExtendRollback, ExtendParamText(5))).answer,
              "ERROR: no rollback is armed");
}

}  // namespace
}  // namespace service
