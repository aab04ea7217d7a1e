// Two sessions changing addresses from two processes: neither drops the other's name servers, a
// slow change of one adapter is neither waited for nor undone by a change of another, and a
// change left unfinished is undone only once the process that made it has ended.
#include <net/if.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "addressing_files.h"
#include "child_session.h"
#include "dhcp_network.h"
#include "files/file_lock.h"
#include "service/command_error.h"

namespace netpages_test {
namespace {

using namespace std::chrono_literals;
using service::CommandError;
using service::ReadDnsList;
using service::netconfig::Addressing;

// Adds to the DHCP fixture a view of the change records, the files by which one process can tell
// that another has a change under way.
class AddressingSessionsTest : public DhcpNetworkTest {
protected:
    static std::vector<std::string> AddressesOf(const std::string& link) {
        std::vector<std::string> addresses;
        for (const IpAddress& address : Ipv4Of(link)) addresses.push_back(address.local);
        return addresses;
    }

    // The records of unfinished changes in the state folder, by name, with their contents.
    std::map<std::string, std::string> ChangeRecords() const {
        std::map<std::string, std::string> records;
        for (const auto& entry : std::filesystem::directory_iterator(Options().stateDirectory)) {
            const std::string name = entry.path().filename().string();
            // The state file addressing.json does not match and stays out. Contents are kept along
            // with names, so comparing two maps also shows a record that was rewritten.
            if (name.starts_with("addressing.change.") && name.ends_with(".json")) records[name] = FileText(entry.path());
        }
        return records;
    }
};

TEST_F(AddressingSessionsTest, NameServersOfTwoAdaptersFromTwoSessionsAreBothKept) {
    Addressing session(Options());
    session.StoreFixed({kFixedLink, "198.51.100.10", "255.255.255.0", "", ""});

    // The child makes an Addressing of its own, so the two share nothing but the files. An empty
    // text means that it ended without an error.
    ASSERT_EQ(RunInChildSession([&] { Addressing(Options()).EnableDhcp(kDhcpLink, ReadDnsList("192.0.2.53")); }), "");
    EXPECT_EQ(session.DnsServersOf(kDhcpLink), "192.0.2.53") << "a query sees the other session's change";

    // The configuration was stored without name servers, and the one given here with the apply
    // becomes the adapter's. The resolver file must then name the servers of both adapters.
    session.ApplyStored({kFixedLink, "198.51.100.10", "255.255.255.0", "", "198.51.100.53"});
    EXPECT_EQ(Nameservers(FileText(ResolverFile())), (std::vector<std::string>{"192.0.2.53", "198.51.100.53"}));
    // A new object has nothing in memory, so its answers come from the state on disk.
    Addressing later(Options());
    EXPECT_EQ(later.DnsServersOf(kDhcpLink), "192.0.2.53") << "the other session's servers stay in the state file";
    EXPECT_EQ(later.DnsServersOf(kFixedLink), "198.51.100.53");
}

TEST_F(AddressingSessionsTest, SlowChangeOfOneAdapterIsNeitherWaitedForNorUndoneByAnother) {
    // A DHCP client that takes its time to start holds the first session's change open.
    const std::filesystem::path slowClient = Options().stateDirectory.parent_path() / "slow-dhclient";
    // The script waits 4 s and then becomes the real client. The stream is a temporary that closes
    // at the end of the statement, so the file is complete and no longer open for writing when it
    // is run.
    std::ofstream(slowClient) << "#!/bin/sh\nsleep 4\nexec /sbin/dhclient \"$@\"\n";
    std::filesystem::permissions(slowClient, std::filesystem::perms::owner_all);
    auto slow = Options();
    slow.dhcpClient = slowClient;
    ChildSession first([&] { Addressing(slow).EnableDhcp(kDhcpLink, ReadDnsList("192.0.2.53")); });
    // Only once the script runs is the first change known to be half done; the checks that follow
    // have to fit into its 4 s.
    ASSERT_TRUE(WaitFor([&] { return !ProcessesNaming(slowClient.string()).empty(); }, 10s)) << "the change did not start";
    const std::map<std::string, std::string> underWay = ChangeRecords();
    ASSERT_EQ(underWay.size(), 1u) << "the first session's change is recorded";

    Addressing second(Options());
    second.StoreFixed({kFixedLink, "198.51.100.20", "255.255.255.0", "198.51.100.1", ""});
    second.ApplyStored({kFixedLink, "198.51.100.10", "255.255.255.0", "198.51.100.1", ""});
    EXPECT_EQ(ChangeRecords(), underWay) << "the first session's record is left to it";
    // The script's process is replaced by dhclient after the sleep, so finding it still there
    // shows that the second change was through before that.
    EXPECT_FALSE(ProcessesNaming(slowClient.string()).empty()) << "the second change did not wait for the first";

    EXPECT_EQ(first.Wait(), "");
    EXPECT_FALSE(AwaitLease(kDhcpLink).empty()) << "the first change went through";
    // Read after the first session has finished, so it also shows that its end did not put the
    // other adapter back.
    EXPECT_EQ(AddressesOf(kFixedLink), (std::vector<std::string>{"198.51.100.20"}));
    EXPECT_TRUE(ChangeRecords().empty());
    EXPECT_EQ(Nameservers(FileText(ResolverFile())), (std::vector<std::string>{"192.0.2.53"}));
    EXPECT_EQ(Addressing(Options()).DnsServersOf(kDhcpLink), "192.0.2.53");
}

// Field 22 of /proc/PID/stat, counted from the last ')' (the name may hold blanks).
uint64_t StartTimeOf(pid_t pid) {
    const std::string text = FileText("/proc/" + std::to_string(pid) + "/stat");
    // For a process that is gone the text is empty: rfind gives npos, adding 1 wraps to 0, and the
    // function returns 0.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string field;
    // The first field after the name is number 3, the state. Nineteen fields, 3 to 21, are read
    // and dropped to reach 22.
    for (int number = 3; number < 22; ++number) fields >> field;
    uint64_t started = 0;
    fields >> started;
    return started;
}

// The state letter stands two places after the last ')', as the S in "123 (sh) S 1". Gives '?'
// when the file is gone or too short.
char StateOf(pid_t pid) {
    const std::string text = FileText("/proc/" + std::to_string(pid) + "/stat");
    const size_t end = text.rfind(')');
    return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
}

// A child that waits until it is killed; its start time is read while it runs.
pid_t IdleChild() {
    const pid_t pid = fork();
    if (pid == 0) {
        pause();
        // Leaves without running the exit handlers and flushing the buffers copied from the test
        // process.
        _exit(0);
    }
    return pid;
}

// The states the recorded owner can be in when another session opens. Zombie still has a /proc
// entry, and LaterWithSameId has a live process under the id, so the id alone does not decide.
enum class OwnerKind { Running, Ended, Zombie, LaterWithSameId };

struct OwnerCase {
    const char* what;
    OwnerKind kind;
    bool undone;
};

// Writes by hand the record an interrupted change leaves, for an owner in each state, and checks
// whether opening a new session undoes the change or leaves it alone.
TEST_F(AddressingSessionsTest, UnfinishedChangeIsUndoneOnlyWhenItsProcessHasEnded) {
    const OwnerCase cases[] = {
        {"its process still runs", OwnerKind::Running, false},
        {"its process has ended", OwnerKind::Ended, true},
        {"its process has ended and is not reaped yet", OwnerKind::Zombie, true},
        {"another process has its id now", OwnerKind::LaterWithSameId, true},
    };
    const int index = static_cast<int>(if_nametoindex(kFixedLink));
    ASSERT_GT(index, 0);
    // The record is named after the interface index, not the adapter's name.
    const auto record = Options().stateDirectory / ("addressing.change." + std::to_string(index) + ".json");
    for (const OwnerCase& owner : cases) {
        SCOPED_TRACE(owner.what);
        pid_t pid = IdleChild();
        ASSERT_GT(pid, 0);
        // Has to be read before the kill, as the entry in /proc goes away once the child is
        // reaped.
        uint64_t started = StartTimeOf(pid);
        if (owner.kind == OwnerKind::Ended || owner.kind == OwnerKind::Zombie) kill(pid, SIGKILL);
        if (owner.kind == OwnerKind::Ended) waitpid(pid, nullptr, 0);
        if (owner.kind == OwnerKind::Zombie) {
            // kill returns before the child is dead, so wait for the state to show. It is not
            // reaped here, which keeps it a zombie while the session opens.
            ASSERT_TRUE(WaitFor([&] { return StateOf(pid) == 'Z'; }, 5s));
        }
        if (owner.kind == OwnerKind::LaterWithSameId) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            // The test's own id is certainly in use, and a start time one tick off makes the
            // record speak of a different process with that id.
            pid = getpid();
            started = StartTimeOf(pid) + 1;
        }
        // What a change that had added 198.51.100.99 leaves: the adapter as it was before it.
        const nlohmann::json journal = {
            {"owner", {{"pid", pid}, {"started", started}}},
            {"adapter", kFixedLink},
            {"index", index},
            {"addresses", {{{"address", "198.51.100.10"}, {"prefix", 24}, {"broadcast", "198.51.100.255"},
                            {"valid", nullptr}, {"preferred", nullptr}}}},
            {"routes", nlohmann::json::array()},
            {"ownClient", false},
            {"recordBefore", {{"dns", nlohmann::json::array()}}},
            {"dnsChanged", false}};
        std::ofstream(record) << journal.dump();
        RunChecked({"ip", "addr", "add", "198.51.100.99/24", "dev", kFixedLink});

        Addressing opened(Options());
        // Open is what undoes changes left behind; it returns a text about what it undid, empty
        // when there was nothing to do.
        const std::string done = opened.Open();
        if (owner.undone) {
            EXPECT_NE(done.find("was undone"), std::string::npos) << done;
            EXPECT_EQ(AddressesOf(kFixedLink), (std::vector<std::string>{"198.51.100.10"}));
            EXPECT_FALSE(std::filesystem::exists(record));
        } else {
            EXPECT_EQ(done, "");
            EXPECT_EQ(AddressesOf(kFixedLink), (std::vector<std::string>{"198.51.100.10", "198.51.100.99"}));
            EXPECT_EQ(FileText(record), journal.dump()) << "left to the process that made it";
            EXPECT_THROW(opened.StoreFixed({kFixedLink, "198.51.100.30", "255.255.255.0", "", ""}), CommandError)
                << "the adapter's change is not finished";
            EXPECT_NO_THROW(opened.StoreFixed({kDhcpLink, "192.0.2.20", "255.255.255.0", "", ""}))
                << "another adapter is not held up";
            std::filesystem::remove(record);
            RunChecked({"ip", "addr", "del", "198.51.100.99/24", "dev", kFixedLink});
        }
        // In the last case pid is the test process itself, which must not be killed. For the
        // others this ends the child that still runs and reaps the zombie.
        if (pid != getpid()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

TEST_F(AddressingSessionsTest, ChangeRefusedWhenAnotherSessionHoldsTheStateTooLong) {
    auto options = Options();
    // A short wait, so that the refusal comes after 300 ms.
    options.lockWait = 300ms;
    Addressing session(options);
    // Held to the end of the test, so the query in the last line also runs against a taken lock.
    const files::FileLock held((options.stateDirectory / "addressing.json").string(), files::kLockWait);
    try {
        session.StoreFixed({kFixedLink, "198.51.100.30", "255.255.255.0", "", ""});
        ADD_FAILURE() << "stored while another session held the state file";
    } catch (const CommandError& error) {
        EXPECT_NE(std::string(error.what()).find("nothing was changed"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("held by another process"), std::string::npos) << error.what();
    }
    // Neither taking the lock nor the refused store may create the state file.
    EXPECT_FALSE(std::filesystem::exists(options.stateDirectory / "addressing.json"));
    EXPECT_EQ(session.DnsServersOf(kFixedLink), "") << "a query does not wait for the lock";
}

}  // namespace
}  // namespace netpages_test
