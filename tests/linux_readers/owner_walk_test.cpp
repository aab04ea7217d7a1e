// The owners of sockets from a /proc tree the test writes: descriptor links to socket:[inode],
// each process's stat and exe, and entries that are no process.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixture_tree.h"
#include "owner_walk.h"
#include "socket_owners.h"

namespace netpages_test {
namespace {

using service::linux_system::FindSocketHolders;
using service::linux_system::InodeTable;
using service::linux_system::ProcessInfo;
using service::linux_system::ReadProcessStat;
using service::linux_system::SocketEntry;
using service::linux_system::SocketHolders;
using service::linux_system::SocketOwners;

// "PID (NAME) S" and the fields up to the start time, the 22nd.
std::string StatLine(int pid, const std::string& name, unsigned long long startTime) {
    std::string line = std::to_string(pid) + " (" + name + ") S";
    for (int field = 4; field <= 21; ++field) line += " 1";
    return line + " " + std::to_string(startTime) + " 0 0\n";
}

class FakeProc {
public:
    void Process(int pid, const std::string& name, unsigned long long startTime, const std::string& exe = "") const {
        m_tree.Write(std::to_string(pid) + "/stat", StatLine(pid, name, startTime));
        m_tree.Folder(std::to_string(pid) + "/fd");
        if (!exe.empty()) m_tree.Link(std::to_string(pid) + "/exe", exe);
    }
    void Descriptor(int pid, const std::string& number, const std::string& link) const {
        m_tree.Link(std::to_string(pid) + "/fd/" + number, link);
    }

    FixtureTree m_tree;
};

InodeTable Wanted(const std::vector<uint32_t>& inodes) {
    InodeTable wanted;
    for (uint32_t inode : inodes) wanted.Insert(inode, 0);
    return wanted;
}

// The pid holding the inode in the walk's answer, 0 when none does.
int HolderOf(const SocketHolders& holders, uint32_t inode) {
    const uint32_t* index = holders.owners.Find(inode);
    return index ? holders.processes.at(*index).pid : 0;
}

TEST(OwnerWalk, FindsTheHoldersOfWantedSocketsAndNothingElse) {
    FakeProc proc;
    proc.Process(100, "na me", 700, "/usr/bin/server");
    proc.Descriptor(100, "0", "socket:[1001]");
    proc.Descriptor(100, "1", "pipe:[1002]");
    proc.Descriptor(100, "2", "socket:[abc]");
    proc.Descriptor(100, "3", "socket:[1003");
    proc.Descriptor(100, "4", "socket:[]");
    proc.Descriptor(100, "5", "socket:[9999]");              // not wanted
    proc.Descriptor(100, "not-a-number", "socket:[1004]");   // no descriptor
    proc.Descriptor(100, "6", "socket:[99999999999]");       // wider than an inode number
    proc.Process(200, "x) (y $(id)", 800, "/opt/a;b/-x");
    proc.Descriptor(200, "7", "socket:[2002]");
    proc.Process(300, "gone", 900);
    proc.Descriptor(300, "0", "socket:[3003]");
    proc.m_tree.Write("300/stat", "300 (gone) S 1 1");        // ended while it was read: too short
    proc.m_tree.Write("400/stat", StatLine(400, "no descriptors", 1));  // no fd folder (another user's)
    proc.m_tree.Link("self", "100");
    proc.m_tree.Folder("net/fd");
    proc.m_tree.Folder("-5/fd");
    proc.m_tree.Write("cmdline", "");

    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const SocketHolders holders =
            FindSocketHolders(proc.m_tree.Root(), Wanted({1001, 1002, 1003, 1004, 2002, 3003, 9998}), threads);
        EXPECT_EQ(HolderOf(holders, 1001), 100);
        EXPECT_EQ(HolderOf(holders, 2002), 200);
        for (uint32_t unowned : {1002u, 1003u, 1004u, 3003u, 9998u, 9999u}) EXPECT_EQ(HolderOf(holders, unowned), 0) << unowned;
        ASSERT_EQ(holders.processes.size(), 2u) << "only the processes that hold a wanted socket, once each";
        for (const auto& process : holders.processes) {
            if (process.pid == 100) {
                EXPECT_EQ(process.info.name, "na me");
                EXPECT_EQ(process.info.path, "/usr/bin/server");
                EXPECT_EQ(process.startTime, 700u);
            } else {
                EXPECT_EQ(process.info.name, "x) (y $(id)");
                EXPECT_EQ(process.info.path, "/opt/a;b/-x");
            }
        }
    }
}

TEST(OwnerWalk, MissingProcTreeHasNoHolders) {
    FixtureTree tree;
    const SocketHolders holders = FindSocketHolders(tree / "missing", Wanted({1001}));
    EXPECT_TRUE(holders.processes.empty());
    EXPECT_EQ(holders.owners.Size(), 0u);
}

TEST(OwnerWalk, ProcessStatGivesNameAndStartTimeOrNothing) {
    FixtureTree proc;
    struct Case {
        const char* what;
        std::optional<std::string> stat;  // nullopt: no file
        std::optional<std::pair<std::string, unsigned long long>> read;
    } cases[] = {
        {"plain", StatLine(1, "sshd", 12345), {{"sshd", 12345}}},
        {"name of blanks and parentheses", StatLine(1, ") (a b) (", 7), {{") (a b) (", 7}}},
        {"empty name", StatLine(1, "", 7), {{"", 7}}},
        {"fields cut short", "1 (sshd) S 1 2 3", std::nullopt},
        {"start time no number", StatLine(1, "sshd", 5).replace(StatLine(1, "sshd", 5).rfind(" 5 "), 3, " x "), std::nullopt},
        {"no closing parenthesis", StatLine(1, "sshd", 5).replace(7, 1, " "), std::nullopt},
        {"empty file", "", std::nullopt},
        {"no file", std::nullopt, std::nullopt},
    };
    int pid = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stat) proc.Write(std::to_string(pid) + "/stat", *c.stat);
        const auto stat = ReadProcessStat(proc.Root(), pid);
        ASSERT_EQ(stat.has_value(), c.read.has_value());
        if (stat) {
            EXPECT_EQ(stat->name, c.read->first);
            EXPECT_EQ(stat->startTime, c.read->second);
        }
        ++pid;
    }
}

std::vector<SocketEntry> SocketsOf(const std::vector<uint32_t>& inodes) {
    std::vector<SocketEntry> sockets;
    for (uint32_t inode : inodes) sockets.emplace_back().inode = inode;
    return sockets;
}

std::string OwnerName(const SocketOwners& owners, uint32_t inode) {
    const ProcessInfo* owner = owners.OwnerOf(inode);
    return owner ? owner->name + " " + owner->path : "";
}

// A kept owner is its process id with its start time; its name and path are read again.
TEST(SocketOwners, KeptOwnerIsReadAgainAndAReusedIdIsAnotherProcess) {
    FakeProc proc;
    proc.Process(100, "server", 700, "/usr/bin/server");
    proc.Descriptor(100, "3", "socket:[1001]");
    SocketOwners owners(proc.m_tree.Root(), 1);
    owners.Update(SocketsOf({1001}));
    EXPECT_EQ(OwnerName(owners, 1001), "server /usr/bin/server");

    // The owner runs another program: no new walk is needed to show it.
    proc.m_tree.Remove("100/exe");
    proc.m_tree.Link("100/exe", "/usr/bin/other");
    proc.m_tree.Write("100/stat", StatLine(100, "other", 700));
    proc.m_tree.Remove("100/fd/3");  // a walk would find no owner now
    owners.Update(SocketsOf({1001}));
    EXPECT_EQ(OwnerName(owners, 1001), "other /usr/bin/other");

    // The id now belongs to a process started later: the old owner ended, and the walk finds the
    // socket's holder anew.
    proc.m_tree.Write("100/stat", StatLine(100, "reused", 900));
    proc.Process(200, "heir", 800, "/usr/bin/heir");
    proc.Descriptor(200, "4", "socket:[1001]");
    owners.Update(SocketsOf({1001}));
    EXPECT_EQ(OwnerName(owners, 1001), "heir /usr/bin/heir");

    proc.m_tree.Remove("200");
    owners.Update(SocketsOf({1001}));
    EXPECT_EQ(OwnerName(owners, 1001), "") << "ended, and no one else holds it";
}

}  // namespace
}  // namespace netpages_test
