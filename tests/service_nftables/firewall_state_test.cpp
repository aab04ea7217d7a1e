// The firewall's state file: it brings the table back after a restart, answers the queries of a
// caller the kernel would not tell, and when unusable is reported, never overwritten.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "firewall_namespace.h"
#include "service/command_error.h"
#include "system_command.h"

namespace netpages_test {
namespace {

using service::CommandError;
using service::nftables::Firewall;
using service::nftables::Protocol;

// Both ports have a listener but only 8001 gets an exception, so 8002 shows whether the default
// drop is in force.
TEST_F(FirewallTest, SavedFirewallIsRestoredWhenItOpensAgain) {
    Listen(8001);
    Listen(8002);
    std::string list;
    {
        // The scope ends this firewall before the table is deleted, leaving the state file as the
        // only thing that can bring the rules back.
        Firewall before(Options());
        before.SetEnabled(true);
        before.AddPort({8001, Protocol::Tcp, "web", "*", true});
        before.AddProgram("/usr/local/bin/tool");
        list = before.ExceptionListXml();
    }
    RunChecked({"nft", "delete table inet netpages"});  // as after a reboot
    // With the table gone 8002 is reachable, which proves that the timeout at the end comes from
    // the restored table.
    EXPECT_EQ(TcpFrom(kPeer, 8002), Reach::Connected);
    const std::string unfinished = Options().stateFile.string() + ".new";
    std::ofstream(unfinished) << "{\"cut\": ";  // a write the backend did not live to finish

    Firewall after(Options());
    after.Open();
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    EXPECT_TRUE(after.IsOn());
    EXPECT_EQ(OurPolicy(), "drop");
    EXPECT_EQ(after.ExceptionListXml(), list);
    EXPECT_EQ(TcpFrom(kPeer, 8001), Reach::Connected);
    // The listener is still open, so TimedOut means dropped packets; a port merely closed would
    // give Refused.
    EXPECT_EQ(TcpFrom(kPeer, 8002), Reach::TimedOut);
    ExpectForeignTableUntouched();
}

TEST_F(FirewallTest, QueriesAnswerWithoutTheRightToAdminister) {
    Firewall firewall(Options());
    firewall.SetEnabled(true);
    firewall.AddPort({8001, Protocol::Tcp, "web", "*", true});
    const std::string list = firewall.ExceptionListXml();
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is no longer root, the process may not change its
        // group.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
        FILE* errors = tmpfile();  // the host's standard error, which nothing may reach
        if (!errors || dup2(fileno(errors), STDERR_FILENO) < 0) _exit(2);
        // This instance is never opened and its process may not ask the kernel for the table, so
        // its answers have to come from what the parent's firewall saved.
        Firewall unprivileged(Options());
        const bool answers = unprivileged.IsOn() && unprivileged.ExceptionListXml() == list;
        bool refused = false;
        try {
            unprivileged.SetEnabled(false);
        } catch (const CommandError& error) {
            refused = std::string(error.what()).find("CAP_NET_ADMIN") != std::string::npos;
        }
        // The duplicated descriptor shares one file with the stream, so an end offset of 0 shows
        // that nothing was written, neither by this process nor by a program it started.
        const bool quiet = ftell(errors) == 0 && lseek(STDERR_FILENO, 0, SEEK_END) == 0;
        // The first failure in the order queries, refusal, silence decides the code; 0 means that
        // all three held.
        _exit(answers ? (refused ? (quiet ? 0 : 4) : 3) : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the queries failed; 2: could not become nobody; 3: the kernel took a "
                                         "change or said nothing of the right; 4: standard error was written to";
    // Seen from the parent, which still has the right: the child's attempt to switch off left the
    // policy alone.
    EXPECT_EQ(OurPolicy(), "drop");
}

TEST_F(FirewallTest, OpeningWithoutStateInstallsNothing) {
    Firewall firewall(Options());
    firewall.Open();
    EXPECT_FALSE(firewall.IsOn());
    EXPECT_TRUE(OurTable().is_null());
}

TEST_F(FirewallTest, UnusableStateFileIsReportedAndKept) {
    // The JSON breaks off in the middle of a value, so the file exists but cannot be parsed.
    std::ofstream(StateFile()) << "{\"on\": tru";
    Firewall firewall(Options());
    EXPECT_THROW(firewall.Open(), CommandError);
    // A change must fail as well, even after Open has already thrown, and its message must name
    // the file so that an administrator can find it.
    try {
        firewall.AddPort({8001, Protocol::Tcp, "web", "*", true});
        ADD_FAILURE() << "a change was made over an unusable state file";
    } catch (const CommandError& error) {
        EXPECT_NE(std::string(error.what()).find(StateFile()), std::string::npos) << error.what();
    }
    // The query reports the error too; an empty list would pass for a firewall without exceptions.
    EXPECT_THROW(firewall.ExceptionListXml(), CommandError);
    std::ifstream saved(StateFile());
    // The content is compared whole, so neither the failed opening nor the refused change may have
    // rewritten it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "{\"on\": tru");
    EXPECT_TRUE(OurTable().is_null());
}

}  // namespace
}  // namespace netpages_test
