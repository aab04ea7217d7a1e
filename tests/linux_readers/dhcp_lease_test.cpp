// The DHCP clients' leases: dhclient's text files and dhcpcd's raw messages, parsed from fixed
// texts and found in lease folders the test writes for an adapter.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "dhcp_lease.h"
#include "fixture_tree.h"

namespace netpages_test {
namespace {

using service::SystemRoots;
using service::linux_system::Adapter;
using service::linux_system::AdapterAddress;
using service::linux_system::DhcpLease;
using service::linux_system::FindAdapterLease;
using service::linux_system::IpAddress;
using service::linux_system::ParseDhclientLeases;
using service::linux_system::ParseDhcpcdLease;

TEST(DhclientLeaseFile, ReadsEveryLeaseWithTimesAndServers) {
    // In the raw string the backslashes and the inner quote of "a"b" reach the parser as they
    // stand. Four blocks go in and three leases come out, because the last has no fixed-address.
    const auto leases = ParseDhclientLeases(R"(default-duid "\000\001";
lease {
  interface "eth0";
  fixed-address 192.0.2.50;
  option subnet-mask 255.255.255.0;
  option dhcp-lease-time 120;
  option domain-name-servers 198.51.100.53, 198.51.100.54;
  option dhcp-server-identifier 192.0.2.1;
  renew 3 2026/12/23 02:31:00;
  expire 3 2026/12/23 02:32:00;
}
lease {
  interface "a"b";
  fixed-address 198.51.100.9;
  option dhcp-lease-time 600;
  expire epoch 1798000600; # Wed Dec 23 ...
}
lease {
  interface "never";
  fixed-address 192.0.2.99;
  expire never;
}
lease {
  interface "no-address";
}
)");
    ASSERT_EQ(leases.size(), 3u);
    EXPECT_EQ(leases[0].interface, "eth0");
    EXPECT_EQ(leases[0].address.ToText(), "192.0.2.50");
    ASSERT_TRUE(leases[0].server);
    EXPECT_EQ(leases[0].server->ToText(), "192.0.2.1");
    EXPECT_EQ(leases[0].expires, 1797993120);  // 2026-12-23 02:32:00 UTC
    // The file has no start time, so it is the expiry less the lease time: 02:32:00 less 120
    // seconds is 02:30:00.
    EXPECT_EQ(leases[0].obtained, 1797993120 - 120);
    EXPECT_EQ(leases[1].interface, "a\"b");
    EXPECT_EQ(leases[1].expires, 1798000600);
    EXPECT_EQ(leases[1].obtained, 1798000000);
    EXPECT_FALSE(leases[1].server);
    // A lease that never expires has 0 as its expiry, and with no end to count back from, its
    // start is 0 as well.
    EXPECT_EQ(leases[2].expires, 0);
    EXPECT_EQ(leases[2].obtained, 0);
}

// Builds a reply by hand: the fixed part, then options as code, length and value. Without options
// the message is exactly 240 bytes, 236 of fixed fields and 4 of magic cookie.
std::string DhcpAck(bool withOptions) {
    std::string message(240, '\0');
    message[0] = 2;                            // BOOTREPLY
    const unsigned char address[] = {192, 0, 2, 51};
    // Offset 16 is the field for the address the server gives to the client.
    message.replace(16, 4, reinterpret_cast<const char*>(address), 4);
    message.replace(236, 4, "\x63\x82\x53\x63");
    if (withOptions) {
        // The lengths are spelled out because option values may hold NUL bytes, at which a plain
        // literal would be cut. In the lease time, 0x0E10 is 3600.
        message += std::string("\x35\x01\x05", 3);                        // message type: ACK
        message += std::string("\x36\x04\xC0\x00\x02\x01", 6);            // server 192.0.2.1
        message += std::string("\x33\x04\x00\x00\x0E\x10", 6);            // lease 3600 s
        message += std::string("\x06\x08\xC6\x33\x64\x35\xC6\x33\x64\x36", 10);  // DNS
        message += std::string("\x06\x40", 2);                            // cut short: ignored
    }
    return message;
}

TEST(DhcpcdLeaseFile, ReadsTheServersMessage) {
    // The last argument is the time the lease was obtained, as the message itself carries only a
    // duration: 1000 + 3600 gives an expiry of 4600.
    const auto lease = ParseDhcpcdLease(DhcpAck(true), "eth1", 1000);
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->address.ToText(), "192.0.2.51");
    ASSERT_TRUE(lease->server);
    EXPECT_EQ(lease->server->ToText(), "192.0.2.1");
    EXPECT_EQ(lease->obtained, 1000);
    EXPECT_EQ(lease->expires, 1000 + 3600);

    EXPECT_FALSE(ParseDhcpcdLease(DhcpAck(false).substr(0, 200), "eth1", 1000)) << "too short";
    std::string noCookie = DhcpAck(true);
    // The length and the options stay intact, so only the check of the cookie can turn this
    // message down.
    noCookie[236] = 0;
    EXPECT_FALSE(ParseDhcpcdLease(noCookie, "eth1", 1000));
}

IpAddress V4(const char* text) {
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return IpAddress::V4(&address);
}

Adapter Named(const std::string& name) {
    Adapter adapter;
    adapter.name = name;
    return adapter;
}

// The address is not permanent unless asked for, since a permanent one is expected to match no
// lease.
Adapter Holding(const std::string& name, const char* address, bool permanent = false) {
    Adapter adapter = Named(name);
    AdapterAddress held;
    held.address = V4(address);
    held.prefixLength = 24;
    held.permanent = permanent;
    adapter.ipv4.push_back(held);
    return adapter;
}

// The lease time is fixed at 600, so the start a parser derives is the expiry less 600: 1798000200
// gives 1797999600. The interface name goes in unescaped, so a test can place a quote inside it.
std::string LeaseBlock(const std::string& interface, const std::string& address, const std::string& server,
                       long expires) {
    return "lease {\n  interface \"" + interface + "\";\n  fixed-address " + address +
           ";\n  option dhcp-server-identifier " + server + ";\n  option dhcp-lease-time 600;\n  expire epoch " +
           std::to_string(expires) + ";\n}\n";
}

// Lease folders of a fixture tree in place of the machine's.
class LeaseFolders : public ::testing::Test {
protected:
    LeaseFolders() {
        // These are only paths. A folder comes into being when a test writes a file in it, so each
        // test starts with none of them.
        m_roots.dhclientLeases = {m_tree / "dhcp", m_tree / "dhclient"};
        m_roots.dhcpcdLeases = m_tree / "dhcpcd";
    }

    // The server of the lease found for the adapter, "" when there is none.
    std::string ServerOf(const Adapter& adapter) const {
        const auto lease = FindAdapterLease(adapter, m_roots);
        if (!lease) return "";
        // A lease without a server gets a text of its own, so that "" means only that no lease was
        // found.
        return lease->server ? lease->server->ToText() : "(no server)";
    }

    FixtureTree m_tree;
    SystemRoots m_roots;
};

TEST_F(LeaseFolders, NewestLeaseOfEitherDhclientFolderForTheHeldAddressWins) {
    m_tree.Write("dhcp/dhclient.eth0.leases", LeaseBlock("eth0", "192.0.2.50", "192.0.2.1", 1798000000) +
                                                  LeaseBlock("eth0", "192.0.2.50", "192.0.2.2", 1798000100));
    m_tree.Write("dhclient/dhclient-3f2a.lease", LeaseBlock("eth0", "192.0.2.50", "192.0.2.3", 1798000200));
    m_tree.Write("dhclient/dhclient.eth0.leases", LeaseBlock("eth0", "192.0.2.77", "192.0.2.4", 1798000900));
    const auto lease = FindAdapterLease(Holding("eth0", "192.0.2.50"), m_roots);
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->server->ToText(), "192.0.2.3");
    EXPECT_EQ(lease->expires, 1798000200);
    EXPECT_EQ(lease->obtained, 1798000200 - 600);
}

TEST_F(LeaseFolders, LeasesThatDoNotBelongToTheAdaptersAddressAreNotIts) {
    // Each case below differs from a lease in this file by one thing: the interface, the address,
    // the permanent mark, or having no address.
    m_tree.Write("dhcp/dhclient.leases", LeaseBlock("eth0", "192.0.2.50", "192.0.2.1", 1798000000) +
                                             LeaseBlock("eth1", "198.51.100.7", "198.51.100.1", 1798000000));
    struct Case {
        const char* what;
        Adapter adapter;
    } cases[] = {
        {"another adapter's lease", Holding("eth2", "198.51.100.7")},
        {"another address", Holding("eth0", "192.0.2.51")},
        {"the address made fixed after the lease", Holding("eth0", "192.0.2.50", true)},
        {"no address", Named("eth0")},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerOf(c.adapter), "") << c.what;
    // Proves that the file was found and parsed, so the empty answers above come from the matching
    // and not from an unread file.
    EXPECT_EQ(ServerOf(Holding("eth1", "198.51.100.7")), "198.51.100.1");
}

TEST_F(LeaseFolders, OnlyDhclientsIpv4LeaseFilesAreRead) {
    const std::string lease = LeaseBlock("eth0", "192.0.2.50", "192.0.2.1", 1798000000);
    // Each file holds a lease that fits the adapter, so its name or place alone keeps it out. The
    // last entry puts a file into a folder whose name resembles a lease file's.
    for (const char* name : {"dhclient6.eth0.leases", "other.eth0.leases", "dhclient.eth0.conf", "dhclient.leases~/x"})
        m_tree.Write(std::string("dhcp/") + name, lease);
    EXPECT_EQ(ServerOf(Holding("eth0", "192.0.2.50")), "");
    // The same text under an accepted name is found at once.
    m_tree.Write("dhcp/dhclient.leases", lease);
    EXPECT_EQ(ServerOf(Holding("eth0", "192.0.2.50")), "192.0.2.1");
}

TEST_F(LeaseFolders, MissingFoldersAndUnusableFilesHoldNoLease) {
    const Adapter adapter = Holding("eth0", "192.0.2.50");
    EXPECT_EQ(ServerOf(adapter), "") << "no folder at all";
    m_tree.Fifo("dhcp/dhclient.eth0.leases");       // would hang a blocking read
    // A folder can carry a lease file's name too, and has to be passed over like the pipes.
    m_tree.Folder("dhcp/dhclient.eth1.leases");
    m_tree.Fifo("dhcpcd/eth0.lease");
    // A usable lease follows 5 MiB of blanks. Reading the whole file would find it, so the empty
    // answer shows that a file of this size is not used to its end.
    m_tree.Write("dhcp/dhclient.big.leases", std::string(5 * 1024 * 1024, ' ') +
                                                 LeaseBlock("eth0", "192.0.2.50", "192.0.2.1", 1798000000));
    EXPECT_EQ(ServerOf(adapter), "");
}

TEST_F(LeaseFolders, MalformedLinesSkipTheirStatementOrTheirBlock) {
    // The first block falls with its address, 192.0.2.500. The second has a good address and loses
    // only its server, lease time and expiry. The stray brace after it is skipped, and the last
    // block, which has no closing brace, does not count.
    m_tree.Write("dhcp/dhclient.leases",
                 "garbage {{{\n"
                 "lease {\n  interface \"eth0\";\n  fixed-address 192.0.2.500;\n  option dhcp-server-identifier 192.0.2.9;\n}\n"
                 "lease {\n  interface \"eth0\";\n  fixed-address 192.0.2.50;\n"
                 "  option dhcp-server-identifier not-an-address;\n  option dhcp-lease-time many;\n"
                 "  expire 3 2026/13/99;\n}\n"
                 "}\n"
                 "lease {\n  interface \"eth0\";\n  fixed-address 192.0.2.50;\n  option dhcp-server-identifier 192.0.2.8;\n");
    const auto lease = FindAdapterLease(Holding("eth0", "192.0.2.50"), m_roots);
    ASSERT_TRUE(lease) << "the block with a usable address counts; the one cut short does not";
    // No server at all also rules out the two dropped blocks, whose servers end in 9 and 8.
    EXPECT_FALSE(lease->server);
    EXPECT_EQ(lease->obtained, 0);
}

TEST_F(LeaseFolders, DhcpcdLeaseIsTheServersMessageAtTheFilesTime) {
    const std::string message = DhcpAck(true);
    m_tree.Write("dhcpcd/eth1.lease", message);
    m_tree.Write("dhcpcd/dhcpcd-eth2.lease", message);
    struct stat status {};
    // The expected start is read back from the file, not from a clock, so the test does not depend
    // on how long the writing took.
    ASSERT_EQ(stat((m_tree / "dhcpcd/eth1.lease").c_str(), &status), 0);
    const auto lease = FindAdapterLease(Holding("eth1", "192.0.2.51"), m_roots);
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->server->ToText(), "192.0.2.1");
    EXPECT_EQ(lease->obtained, status.st_mtime);
    EXPECT_EQ(lease->expires, status.st_mtime + 3600);
    EXPECT_EQ(ServerOf(Holding("eth2", "192.0.2.51")), "192.0.2.1");
    // The file is found by its name, but its 13 bytes are too few for a message, so it yields no
    // lease.
    m_tree.Write("dhcpcd/eth3.lease", "not a message");
    EXPECT_EQ(ServerOf(Holding("eth3", "192.0.2.51")), "");
}

TEST_F(LeaseFolders, HostileNamesAreReadAsDataAndNeverLeaveTheFolder) {
    for (const std::string name : {"$(id)", "a;b", "-x", "\"q'", "ü-näme", "a b"}) {
        m_tree.Write("dhcpcd/" + name + ".lease", DhcpAck(true));
        EXPECT_EQ(ServerOf(Holding(name, "192.0.2.51")), "192.0.2.1") << name;
    }
    // dhcpcd's lease of an adapter named "../x" would be x.lease beside the folder.
    m_tree.Write("x.lease", DhcpAck(true));
    m_tree.Write("dhcpcd-x.lease", DhcpAck(true));
    // Both files hold a lease that fits the address, so finding either would show that the name
    // had led out of the folder.
    EXPECT_EQ(ServerOf(Holding("../x", "192.0.2.51")), "");
    // dhclient writes the name unescaped, quotes inside included.
    m_tree.Write("dhcp/dhclient.leases", LeaseBlock("a\"b", "192.0.2.50", "192.0.2.1", 1798000000));
    EXPECT_EQ(ServerOf(Holding("a\"b", "192.0.2.50")), "192.0.2.1");
}

}  // namespace
}  // namespace netpages_test
