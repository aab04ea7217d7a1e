// Which DHCP clients serve an adapter, from a /proc tree the test writes: each process's comm,
// cmdline and network namespace (one file, linked, stands for one namespace).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "dhcp_clients.h"
#include "fixture_tree.h"

namespace netpages_test {
namespace {

using service::netconfig::DhcpClientFiles;
using service::netconfig::DhcpClients;

class ClientProcesses : public ::testing::Test {
protected:
    ClientProcesses() {
        // This file and "elsewhere" are both empty, so their contents cannot tell the two
        // namespaces apart; only the identity of the file can.
        m_tree.Write("proc/self/ns/net", "");
        m_tree.Write("elsewhere", "");
        m_files.stateDirectory = m_tree / "state";
        m_files.leaseDirectory = m_tree / "leases";
        m_files.proc = m_tree / "proc";
    }

    // A process of this network namespace, or of another one.
    void Process(int pid, const std::string& name, const std::vector<std::string>& arguments, bool here = true) {
        const std::string folder = "proc/" + std::to_string(pid) + "/";
        m_tree.Write(folder + "comm", name + "\n");
        std::string cmdline;
        // The '\0' is added as a char, which ends each argument as the kernel's cmdline does. A
        // "\0" literal would add nothing and run the arguments together.
        for (const std::string& argument : arguments) cmdline += argument + '\0';
        m_tree.Write(folder + "cmdline", cmdline);
        m_tree.Folder(folder + "ns");
        // A hard link shares the inode, which makes two processes members of one namespace. A
        // failed assertion leaves only this function, not the test that called it, and a pid can
        // be used once per test since link refuses an existing path.
        ASSERT_EQ(link((m_tree / (here ? "proc/self/ns/net" : "elsewhere")).c_str(), (m_tree / (folder + "ns/net")).c_str()), 0);
    }

    // The path is only passed as an argument; no test writes the file. Index 6 gives
    // "dhclient.netpages.6.conf" in the state directory.
    std::string OwnConfig(int index) const {
        return (m_files.stateDirectory / ("dhclient.netpages." + std::to_string(index) + ".conf")).string();
    }

    FixtureTree m_tree;
    DhcpClientFiles m_files;
};

TEST_F(ClientProcesses, ClientNamingTheAdapterInThisNamespaceServesIt) {
    Process(500, "dhclient", {"dhclient", "-4", "-v", "eth0"});
    Process(501, "dhcpcd", {"dhcpcd", "-b", "eth1"}, false);  // another namespace's
    Process(502, "bash", {"bash", "-c", "dhclient eth2"});
    Process(503, "udhcpc", {"udhcpc", "-i", "eth3"});
    Process(504, "eth4", {"eth4"});                            // no client, its name alone
    // No argument names eth6: the index 6 in the configuration's path is what ties this client to
    // the adapter, and makes it the own one.
    Process(505, "dhclient", {"dhclient", "-cf", OwnConfig(6)});
    m_tree.Write("proc/506/comm", "dhclient\n");              // namespace not readable
    // The count 14 is 8 + 1 + 4 + 1, both NULs included; without it the string would stop after
    // "dhclient".
    m_tree.Write("proc/506/cmdline", std::string("dhclient\0eth5\0", 14));
    m_tree.Folder("proc/net");
    const DhcpClients clients(m_files);
    struct Case {
        const char* adapter;
        int index;
        bool serving;
        bool own;
    } cases[] = {
        {"eth0", 2, true, false}, {"eth1", 3, false, false}, {"eth2", 4, false, false}, {"eth3", 5, true, false},
        {"eth4", 7, false, false}, {"eth6", 6, true, true}, {"eth5", 8, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clients.Serving(c.adapter, c.index), c.serving) << c.adapter;
        EXPECT_EQ(clients.OwnServing(c.adapter, c.index), c.own) << c.adapter;
    }
}

TEST_F(ClientProcesses, HostileAdapterNamesAreComparedAsWholeArguments) {
    Process(600, "dhclient", {"dhclient", "$(id)", "a;b", "-x y"});
    const DhcpClients clients(m_files);
    for (const char* name : {"$(id)", "a;b", "-x y"}) EXPECT_TRUE(clients.Serving(name, 1)) << name;
    // Each is a part of a real argument, or a pattern that would match one: "-x" begins "-x y",
    // and "id" sits inside "$(id)".
    for (const char* name : {"id", "a", "-x", "*"}) EXPECT_FALSE(clients.Serving(name, 1)) << name;
}

TEST_F(ClientProcesses, WithoutAReadableProcTreeNoClientServes) {
    Process(500, "dhclient", {"dhclient", "eth0"});
    // Process 500 keeps its own hard link to the namespace file, so the client is still there, but
    // nothing is left to compare it with.
    m_tree.Remove("proc/self");
    EXPECT_FALSE(DhcpClients(m_files).Serving("eth0", 1)) << "this process's namespace is unknown";
    m_files.proc = m_tree / "missing";
    EXPECT_FALSE(DhcpClients(m_files).Serving("eth0", 1));
}

}  // namespace
}  // namespace netpages_test
