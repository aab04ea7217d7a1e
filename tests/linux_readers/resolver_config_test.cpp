// The resolver's name servers from a resolv.conf the test writes, and GETDNSINFO of the backend
// whose options name that file.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "adapter_answers.h"
#include "fixture_tree.h"
#include "resolver_config.h"
#include "service/linux_backend.h"
#include "service_client.h"

namespace netpages_test {
namespace {

using service::SystemRoots;
using service::linux_system::DnsAnswer;
using service::linux_system::SystemNameservers;

TEST(ResolverConfig, TakesNameserverEntriesOnly) {
    const auto servers = service::linux_system::ParseNameservers(
        "# nameserver 192.0.2.9\n"
        "search example\n"
        "nameserver\t192.0.2.53\n"
        "nameserver fe80::1%eth0\n"
        "nameserver not-an-address\n"
        "nameserver   198.51.100.53   # trailing words\n"
        "nameservers 192.0.2.10\n"
        "nameserver\n"
        "  nameserver 203.0.113.53\r\n"
        "nameserver 192.0.2.1; $(id)\n");
    std::vector<std::string> texts;
    for (const auto& server : servers) texts.push_back(server.ToText());
    EXPECT_EQ(texts, (std::vector<std::string>{"192.0.2.53", "fe80::1", "198.51.100.53", "203.0.113.53"}));
}

TEST(ResolverConfig, FileThatCannotBeReadIsNoList) {
    FixtureTree tree;
    tree.Write("resolv.conf", "nameserver 192.0.2.53\n");
    tree.Folder("folder");
    tree.Fifo("pipe");  // a blocking read would hang
    tree.Write("large", std::string(2 * 1024 * 1024, '#') + "\nnameserver 192.0.2.53\n");
    tree.Link("dangling", "gone");
    ASSERT_TRUE(SystemNameservers(tree / "resolv.conf"));
    EXPECT_EQ(SystemNameservers(tree / "resolv.conf")->size(), 1u);
    for (const char* name : {"missing", "folder", "pipe", "large", "dangling"})
        EXPECT_FALSE(SystemNameservers(tree / name)) << name;
}

// GETDNSINFO's document: the first two IPv4 servers (the page's fields hold IPv4 only), a root
// without children when there is none, an empty answer when the file cannot be read.
TEST(ResolverConfig, DnsAnswerGivesTheFirstTwoIpv4Servers) {
    FixtureTree tree;
    SystemRoots roots;
    roots.resolverFile = tree / "resolv.conf";
    struct Case {
        const char* file;  // nullptr: no file
        std::vector<std::string> servers;
    } cases[] = {
        {"nameserver 2001:db8::1\nnameserver 192.0.2.53\nnameserver 198.51.100.53\nnameserver 192.0.2.54\n",
         {"192.0.2.53", "198.51.100.53"}},
        {"nameserver 192.0.2.53\nnameserver 192.0.2.53\nnameserver 203.0.113.5\n", {"192.0.2.53", "203.0.113.5"}},
        {"nameserver 192.0.2.53\n", {"192.0.2.53", ""}},
        {"search example\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tree.Write("resolv.conf", c.file);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(DnsAnswer(roots).c_str()));
        const pugi::xml_node root = document.child("DNSInfo");
        ASSERT_TRUE(root);
        if (c.servers.empty()) {
            EXPECT_FALSE(root.first_child());
            continue;
        }
        EXPECT_STREQ(root.first_child().name(), "PreferedDNS");
        EXPECT_EQ(root.child_value("PreferedDNS"), c.servers[0]);
        EXPECT_EQ(root.child_value("AlternateDNS"), c.servers[1]);
    }
    tree.Remove("resolv.conf");
    EXPECT_EQ(DnsAnswer(roots), "");
}

// The backend reads the file its options name, not the machine's.
TEST(ResolverConfig, BackendAnswersFromTheResolverFileOfItsOptions) {
    FixtureTree tree;
    tree.Write("etc/resolv.conf", "nameserver 192.0.2.53\nnameserver 198.51.100.53\n");
    service::LinuxOptions options;
    options.roots.resolverFile = tree / "etc/resolv.conf";
    options.stateDirectory = tree / "state";
    options.managerSetting = "kernel";  // the machine's desktop managers are not asked
    auto backend = service::CreateLinuxBackend(std::move(options));
    const Reply reply = Ask(*backend, service::Command::GetDnsInfo);
    ASSERT_EQ(reply.result, 0) << reply.text;
    EXPECT_STREQ(reply.Root().child_value("PreferedDNS"), "192.0.2.53");
    EXPECT_STREQ(reply.Root().child_value("AlternateDNS"), "198.51.100.53");
}

}  // namespace
}  // namespace netpages_test
