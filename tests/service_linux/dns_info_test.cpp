// GETDNSINFO from the resolver configuration, which the test namespace holds in a file of its own.
#include <gtest/gtest.h>

#include <fstream>

#include "resolver_config.h"
#include "service/linux_backend.h"
#include "service_client.h"
#include "test_network.h"

namespace netpages_test {
namespace {

using service::Command;

// Covers a commented-out entry, another keyword, a tab as separator, a zone suffix that is dropped
// (fe80::1%eth0 gives fe80::1), text that is no address, words after the address, and a keyword
// that only begins like nameserver. The order of the file is kept.
TEST(ResolverConfig, TakesNameserverEntriesOnly) {
    const auto servers = service::linux_system::ParseNameservers(
        "# nameserver 192.0.2.9\n"
        "search example\n"
        "nameserver\t192.0.2.53\n"
        "nameserver fe80::1%eth0\n"
        "nameserver not-an-address\n"
        "nameserver   198.51.100.53   # trailing words\n"
        "nameservers 192.0.2.10\n");
    std::vector<std::string> texts;
    for (const auto& server : servers) texts.push_back(server.ToText());
    EXPECT_EQ(texts, (std::vector<std::string>{"192.0.2.53", "fe80::1", "198.51.100.53"}));
}

class DnsInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        NETPAGES_REQUIRE_TEST_NAMESPACE();
        m_entered = true;
    }
    void TearDown() override {
        // TearDown also runs when SetUp ended early, so the flag keeps it from emptying the file
        // unless SetUp got past the namespace check.
        if (m_entered) std::ofstream(TestResolvConfPath()) << "";
    }

    Reply AskWith(const std::string& resolvConf) {
        // The unnamed stream is flushed and closed by the end of this statement, before the new
        // backend is asked.
        std::ofstream(TestResolvConfPath()) << resolvConf;
        return Ask(*service::CreateLinuxBackend(service::LinuxOptionsFromEnvironment()), Command::GetDnsInfo);
    }

    bool m_entered = false;
};

TEST_F(DnsInfoTest, GivesTheFirstTwoIpv4Servers) {
    const Reply reply = AskWith(
        "nameserver 2001:db8::1\nnameserver 192.0.2.53\nnameserver 198.51.100.53\nnameserver 192.0.2.54\n");
    ASSERT_EQ(reply.result, 0) << reply.text;
    EXPECT_STREQ(reply.Root().child_value("PreferedDNS"), "192.0.2.53");
    EXPECT_STREQ(reply.Root().child_value("AlternateDNS"), "198.51.100.53");
    EXPECT_STREQ(reply.Root().first_child().name(), "PreferedDNS");
}

TEST_F(DnsInfoTest, NoServerGivesARootWithoutChildren) {
    const Reply reply = AskWith("search example\n");
    ASSERT_TRUE(reply.IsXml()) << reply.text;
    EXPECT_FALSE(reply.Root().first_child()) << reply.text;
}

}  // namespace
}  // namespace netpages_test
