// Which changes the hosts ask about, by the ConfirmChanges setting and the machine changed.
#include <gtest/gtest.h>

#include "change_question.h"

namespace {

using service::ChangeKind;

// A change that asks gets the policy's own 20 s back, and 0 means no question. Under Network the
// firewall gives 0 on this machine but 20 on another one, while Never gives 0 even there.
TEST(ConfirmPolicy, AsksAboutTheChangesTheSettingNames) {
    const struct {
        ConfirmedChanges changes;
        bool otherMachine;
        int addressing;
        int firewall;
    } cases[] = {
        {ConfirmedChanges::Network, false, 20, 0},
        {ConfirmedChanges::Network, true, 20, 20},
        {ConfirmedChanges::All, false, 20, 20},
        {ConfirmedChanges::Never, true, 0, 0},
    };
    for (const auto& c : cases) {
        // The members are filled by position: which changes, the countdown in seconds, whether
        // another machine is changed.
        const ConfirmPolicy policy{c.changes, 20, c.otherMachine};
        EXPECT_EQ(ConfirmSecondsFor(policy, ChangeKind::Addressing), c.addressing) << static_cast<int>(c.changes) << c.otherMachine;
        EXPECT_EQ(ConfirmSecondsFor(policy, ChangeKind::Firewall), c.firewall) << static_cast<int>(c.changes) << c.otherMachine;
    }
}

}  // namespace
