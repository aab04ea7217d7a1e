// Scope texts, read into the firewall's terms.
#include <gtest/gtest.h>

#include "scope.h"

namespace service::nftables {
namespace {

// Checks that ParseScope turns a scope text into flags and a list of networks, and gives an empty
// result for a text it can't read.
TEST(ScopeTest, NamesAnySourceLocalSubnetsOrNetworks) {
    EXPECT_TRUE(ParseScope("*")->any);
    EXPECT_TRUE(ParseScope("localsubnet")->localSubnets);
    const auto list = ParseScope("192.0.2.7, 198.51.100.0/255.255.255.0,2001:db8::/64,LocalSubNet");
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->localSubnets);
    std::vector<std::string> texts;
    for (const Subnet& network : list->networks) texts.push_back(network.ToText());
    EXPECT_EQ(texts, (std::vector<std::string>{"192.0.2.7", "198.51.100.0/24", "2001:db8::/64"}));
    EXPECT_EQ(ParseScope("192.0.2.77/24")->networks.front().ToText(), "192.0.2.0/24") << "host bits cleared";
    for (const char* bad : {"", "any", "192.0.2.0/33", "192.0.2.0/255.0.255.0", "192.0.2.1;x", "2001:db8::/129"})
        EXPECT_FALSE(ParseScope(bad)) << bad;
}

}  // namespace
}  // namespace service::nftables
