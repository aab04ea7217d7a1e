// DHCP from dnsmasq, then a stored fixed configuration applied, name servers per adapter, refused
// settings, and adapter names a shell would misread, each checked through `ip -j` and the files.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "addressing_files.h"
#include "dhcp_network.h"
#include "ip_tool.h"
#include "service/command_error.h"

namespace netpages_test {
namespace {

using service::CommandError;
using service::netconfig::AdapterSettings;
using service::netconfig::Addressing;

using AddressingTest = DhcpNetworkTest;

// Follows one adapter from a lease to a stored configuration and its application, with the
// resolver file checked before and after.
TEST_F(AddressingTest, DhcpLeaseThenStoredFixedAddressReplacesIt) {
    Addressing addressing(Options());
    addressing.EnableDhcp(kDhcpLink, {});
    const std::string leased = AwaitLease(kDhcpLink);
    ASSERT_FALSE(leased.empty()) << "no lease came";
    EXPECT_EQ(leased.rfind("192.0.2.1", 0), 0u) << leased;
    EXPECT_EQ(IpDefaultGateway(kDhcpLink), "192.0.2.1") << "the lease's router";
    EXPECT_TRUE(OwnClientRunning());
    EXPECT_EQ(FileText(ResolverFile()), kOriginalResolver) << "the lease's servers are not written";
    EXPECT_EQ(addressing.DnsServersOf(kDhcpLink), "");

    addressing.StoreFixed({kDhcpLink, "192.0.2.20", "255.255.255.0", "192.0.2.1", "192.0.2.53"});
    // Storing must not touch the adapter: it still has its one address, the leased one.
    ASSERT_EQ(Ipv4Of(kDhcpLink).size(), 1u);
    EXPECT_EQ(Ipv4Of(kDhcpLink).front().local, leased) << "stored, not applied yet";

    addressing.ApplyStored({kDhcpLink, leased, "255.255.255.0", "192.0.2.1", ""});
    const std::vector<IpAddress> fixed = Ipv4Of(kDhcpLink);
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed.front().local, "192.0.2.20");
    EXPECT_EQ(fixed.front().prefix, 24);
    // A leased address has a lifetime; a fixed one must have none, or the kernel would remove it
    // when the time ran out.
    EXPECT_TRUE(fixed.front().permanent);
    EXPECT_EQ(IpDefaultGateway(kDhcpLink), "192.0.2.1");
    EXPECT_FALSE(OwnClientRunning()) << "the DHCP client is stopped";
    for (const auto& entry : std::filesystem::directory_iterator(Options().stateDirectory))
        EXPECT_FALSE(entry.path().filename().string().starts_with("dhclient.netpages.")) << "left behind: " << entry.path();
    EXPECT_EQ(Nameservers(FileText(ResolverFile())), (std::vector<std::string>{"192.0.2.53"}));
    EXPECT_NE(FileText(ResolverFile()).find("search example.test\n"), std::string::npos) << "other lines stay";
    // The resolver file as it was before the first change is kept beside it, which is what lets
    // the original come back later.
    EXPECT_EQ(FileText(KeptResolver()), kOriginalResolver);
    EXPECT_EQ(addressing.DnsServersOf(kDhcpLink), "192.0.2.53");
    EXPECT_EQ(Addressing(Options()).DnsServersOf(kDhcpLink), "192.0.2.53") << "kept across runs";

    // The address given is the adapter's current one, so the refusal can only come from there
    // being no stored configuration left.
    EXPECT_THROW(addressing.ApplyStored({kDhcpLink, "192.0.2.20", "255.255.255.0", "192.0.2.1", ""}), CommandError)
        << "applied once, the stored configuration is used up";
}

TEST_F(AddressingTest, DnsListGivenWithDhcpBecomesTheAdaptersServersUntilCleared) {
    Addressing addressing(Options());
    addressing.EnableDhcp(kDhcpLink, service::ReadDnsList("198.51.100.53,0.0.0.0,198.51.100.54"));
    EXPECT_EQ(Nameservers(FileText(ResolverFile())), (std::vector<std::string>{"198.51.100.53", "198.51.100.54"}));
    EXPECT_EQ(addressing.DnsServersOf(kDhcpLink), "198.51.100.53 198.51.100.54");
    ASSERT_FALSE(AwaitLease(kDhcpLink).empty());

    // An empty list takes the adapter's servers away again. With no servers of any adapter left
    // the original file returns and the kept copy is deleted.
    addressing.EnableDhcp(kDhcpLink, {});
    EXPECT_EQ(FileText(ResolverFile()), kOriginalResolver) << "the original comes back byte for byte";
    EXPECT_FALSE(std::filesystem::exists(KeptResolver()));
    EXPECT_EQ(addressing.DnsServersOf(kDhcpLink), "");
    EXPECT_TRUE(OwnClientRunning()) << "the running client was kept";
}

// Runs each refused change on an adapter that has an address and a default route, so that a change
// which removed them and then failed would show in the snapshot.
TEST_F(AddressingTest, RefusedSettingsLeaveTheAdapterAsItWas) {
    RunChecked({"ip", "addr", "add", "192.0.2.30/24", "dev", kDhcpLink});
    RunChecked({"ip", "route", "add", "default", "via", "192.0.2.1", "dev", kDhcpLink});
    Addressing addressing(Options());
    const std::string network = NetworkSnapshot();
    // The change is a callable so that it runs inside the loop, after the snapshot and within the
    // try block.
    struct Case {
        const char* why;
        std::function<void()> change;
        const char* text;  // found in the error text
    };
    // The order matters: "nothing stored" comes after the refused stores and so also shows that
    // none of them left a configuration behind. The last case does store one.
    const std::vector<Case> cases = {
        {"address not dotted", [&] { addressing.StoreFixed({kDhcpLink, "192.0.2.256", "255.255.255.0", "", ""}); }, "IP"},
        {"address 0.0.0.0", [&] { addressing.StoreFixed({kDhcpLink, "0.0.0.0", "255.255.255.0", "", ""}); }, "0.0.0.0"},
        {"mask not contiguous", [&] { addressing.StoreFixed({kDhcpLink, "192.0.2.40", "255.0.255.0", "", ""}); }, "mask"},
        {"gateway not dotted", [&] { addressing.StoreFixed({kDhcpLink, "192.0.2.40", "255.255.255.0", "gw", ""}); }, "NetGate"},
        {"bad DNS server", [&] { addressing.StoreFixed({kDhcpLink, "192.0.2.40", "255.255.255.0", "", "192.0.2.53,x"}); }, "DNS"},
        {"address of another adapter", [&] { addressing.StoreFixed({kDhcpLink, "198.51.100.10", "255.255.255.0", "", ""}); },
         "already held"},
        {"unknown adapter", [&] { addressing.StoreFixed({"npgone0", "192.0.2.40", "255.255.255.0", "", ""}); }, "npgone0"},
        {"nothing stored", [&] { addressing.ApplyStored({kDhcpLink, "192.0.2.30", "255.255.255.0", "192.0.2.1", ""}); },
         "no stored"},
        {"DHCP on an unknown adapter", [&] { addressing.EnableDhcp("npgone0", {}); }, "unknown adapter"},
        {"DHCP with a bad DNS list", [&] { addressing.EnableDhcp(kDhcpLink, service::ReadDnsList("192.0.2.53;192.0.2.54")); }, "DNS"},
        {"gateway outside the subnet, refused by the kernel",
         [&] {
             addressing.StoreFixed({kDhcpLink, "192.0.2.40", "255.255.255.0", "198.51.100.1", ""});
             addressing.ApplyStored({kDhcpLink, "192.0.2.30", "255.255.255.0", "192.0.2.1", ""});
         },
         "Nexthop has invalid gateway"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.why);
        try {
            test.change();
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& error) {
            // The text ties the refusal to its cause; a case refused for some other reason fails
            // here.
            EXPECT_NE(std::string(error.what()).find(test.text), std::string::npos) << error.what();
        }
        // Compared after every case, not once at the end, so the trace names the case that changed
        // something.
        EXPECT_EQ(NetworkSnapshot(), network);
        EXPECT_EQ(FileText(ResolverFile()), kOriginalResolver);
        EXPECT_FALSE(OwnClientRunning());
    }
}

// Renames the one DHCP link to each name in turn and takes it through lease, store and apply. The
// last name has 15 bytes, the most Linux allows for an interface.
TEST_F(AddressingTest, HostileAdapterNamesGoThroughEveryCommandAsData) {
    // Names a shell would run, split or expand: had one gone through a shell, the address would
    // not land on the link of exactly that name.
    const std::vector<std::string> names = {"$(id)", "`id`", "a;b", "\"q'", "-x", "*",
                                            "<b>&amp;", "ü-näme", "a\\b", "fifteen-bytes-x"};
    Addressing addressing(Options());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        RenameDhcpLink(name);
        // From the second name on, the link still has the fixed address of the round before, so
        // this also covers the way back from fixed to DHCP.
        addressing.EnableDhcp(name, {});
        const std::string leased = AwaitLease(name);
        ASSERT_FALSE(leased.empty()) << "no lease came";
        const std::string fixed = "192.0.2." + std::to_string(20 + i);
        addressing.StoreFixed({name, fixed, "255.255.255.0", "192.0.2.1", ""});
        addressing.ApplyStored({name, leased, "255.255.255.0", "192.0.2.1", ""});
        const std::vector<IpAddress> held = Ipv4Of(name);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held.front().local, fixed);
        EXPECT_TRUE(held.front().permanent);
        EXPECT_EQ(IpDefaultGateway(name), "192.0.2.1");
        // Shows that the client started under this name was found and stopped, before the link is
        // renamed again.
        EXPECT_FALSE(OwnClientRunning());
    }
}

}  // namespace
}  // namespace netpages_test
