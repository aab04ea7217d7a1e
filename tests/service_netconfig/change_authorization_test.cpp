// The right to change the network: every change command asks for it, no query does, and a check
// that fails denies.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "service/change_authorization.h"
#include "base/cstring.h"
#include "service/command_error.h"

namespace service {
namespace {

// Turns the outcome of Require into text: "" when it returns, the message when it throws
// CommandError. Another exception type would pass through and fail the test, so a check that
// throws must surface as CommandError.
std::string Refusal(const ChangeAuthorization& authorization, Command command) {
    try {
        authorization.Require(command);
        return "";
    } catch (const CommandError& error) {
        return error.what();
    }
}

TEST(ChangeAuthorizationTest, ChangeCommandsNeedTheRightAndQueriesDoNot) {
    const ChangeAuthorization denied([] { return false; });
    const ChangeAuthorization granted([] { return true; });
    // Walks the command table itself, so a command added there is covered without an edit here;
    // its changes flag picks the expected outcome.
    for (const CommandInfo& info : CommandTable()) {
        SCOPED_TRACE(ToUtf8(info.name));
        const std::string refusal = Refusal(denied, info.command);
        if (info.changes) {
            EXPECT_NE(refusal.find("CAP_NET_ADMIN"), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("nothing was changed"), std::string::npos) << refusal;
        } else {
            EXPECT_EQ(refusal, "");
        }
        EXPECT_EQ(Refusal(granted, info.command), "");
    }
}

TEST(ChangeAuthorizationTest, ACheckThatFailsDenies) {
    // The explicit bool is needed: a body that only throws would deduce void.
    const ChangeAuthorization failing([]() -> bool { throw std::runtime_error("capget: Operation not permitted"); });
    EXPECT_NE(Refusal(failing, Command::FirewallEnable).find("could not be checked (capget: Operation not permitted)"),
              std::string::npos);
    EXPECT_NE(Refusal(ChangeAuthorization(nullptr), Command::RegSetIp), "") << "no check at all denies too";
    EXPECT_EQ(Refusal(failing, Command::FirewallIsOn), "");
}

// Dropping CAP_NET_ADMIN from the effective set while staying root.
bool DropNetworkAdminRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    // Reads the current sets first, because capset replaces them all and the other capabilities
    // must stay.
    if (syscall(SYS_capget, &header, sets) != 0) return false;
    // CAP_NET_ADMIN is 12, so this clears bit 12 of sets[0]; the permitted set keeps it.
    sets[CAP_TO_INDEX(CAP_NET_ADMIN)].effective &= ~CAP_TO_MASK(CAP_NET_ADMIN);
    return syscall(SYS_capset, &header, sets) == 0 && geteuid() == 0;
}

// Leaving root for nobody drops every capability.
bool BecomeNobody() { return setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0; }

TEST(ChangeAuthorizationTest, TheRightIsTheCapabilityNotTheUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give up the right";
    EXPECT_TRUE(HoldsNetworkAdminRight());
    for (bool (*giveUp)() : {BecomeNobody, DropNetworkAdminRight}) {
        // Giving up the right cannot be relied on to be reversible, so each way gets its own child
        // and the parent stays root for the next.
        const pid_t child = fork();
        if (child == 0) {
            if (!giveUp()) _exit(2);
            try {
                // _exit keeps the child from running the parent's exit handlers or the remaining
                // tests.
                _exit(HoldsNetworkAdminRight() ? 1 : 0);
            } catch (...) {
                _exit(3);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the right was granted; 2: could not give it up; 3: the check failed";
    }
}

}  // namespace
}  // namespace service
