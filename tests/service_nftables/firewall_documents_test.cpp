// The firewall page's parameters and scope texts, read into the firewall's terms.
#include <gtest/gtest.h>

#include "scope.h"
#include "service/command_error.h"
#include "service/firewall_documents.h"

namespace service::nftables {
namespace {

Params ParamsOf(const std::string& text) { return Params::Parse(FromUtf8(text)); }

// Accepted numbers are read by value, not by length: fourteen digits are fine when they come to
// 65535. Among the rejects, "65536" is the first value past 16 bits, "8O" ends in a letter, and
// the twenty nines overflow even 64 bits.
TEST(FirewallDocumentsTest, PortNumbersAreDigitsFromOneTo65535) {
    EXPECT_EQ(PortNumberParam("80"), 80);
    EXPECT_EQ(PortNumberParam("0080"), 80) << "sent as typed, leading zeros kept";
    EXPECT_EQ(PortNumberParam("00000000065535"), 65535);
    for (const char* bad : {"", "0", "65536", "8O", "-1", "+80", " 80", "99999999999999999999"})
        EXPECT_THROW(PortNumberParam(bad), CommandError) << bad;
}

TEST(FirewallDocumentsTest, PortInfoGivesAnEnabledExceptionOfAnyScope) {
    // The document names neither scope nor state, so "*" and enabled are what the reader fills in.
    // It also shows that "0443" becomes 443, lower-case "udp" is understood, and line breaks
    // between elements do no harm.
    const PortException port = PortExceptionFrom(
        ParamsOf("<PortInfo>\n<PortNum>0443</PortNum>\n<IPProtocol>udp</IPProtocol>\n<Name>a;b</Name>\n</PortInfo>\n"));
    EXPECT_EQ(port, (PortException{443, Protocol::Udp, "a;b", "*", true}));
    // In turn: a protocol that is neither TCP nor UDP, a missing name, the wrong root element, and
    // a typed text without the other fields.
    for (const char* bad : {"<PortInfo><PortNum>80</PortNum><IPProtocol>ICMP</IPProtocol><Name>x</Name></PortInfo>",
                            "<PortInfo><PortNum>80</PortNum><IPProtocol>TCP</IPProtocol></PortInfo>",
                            "<Ports><PortNum>80</PortNum><IPProtocol>TCP</IPProtocol><Name>x</Name></Ports>", "SZ**80"})
        EXPECT_THROW(PortExceptionFrom(ParamsOf(bad)), CommandError) << bad;
}

TEST(FirewallDocumentsTest, EnableDocumentsGiveTheirRunsOrNothing) {
    // The rows have no element of their own: each run of number, protocol and switch makes one
    // entry, in document order. Here 80/TCP is turned off and 53/UDP on.
    const auto ports = PortSwitchesFrom(ParamsOf(
        "<Ports><PortNum>80</PortNum><IPProtocol>TCP</IPProtocol><Enable>0</Enable>"
        "<PortNum>53</PortNum><IPProtocol>UDP</IPProtocol><Enable>1</Enable></Ports>"));
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].key.port, 80);
    EXPECT_FALSE(ports[0].enabled);
    EXPECT_EQ(ports[1].key.protocol, Protocol::Udp);
    EXPECT_TRUE(ports[1].enabled);
    const auto programs = ProgramSwitchesFrom(ParamsOf("<Apps><AppPath>/bin/a&amp;b</AppPath><Enable>1</Enable></Apps>"));
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].path, "/bin/a&b");

    // A run lacking its protocol is an error for the whole document, not a row to skip.
    EXPECT_THROW(PortSwitchesFrom(ParamsOf("<Ports><PortNum>80</PortNum><Enable>1</Enable></Ports>")), CommandError);
    EXPECT_THROW(ProgramSwitchesFrom(ParamsOf("<Apps><AppPath>/bin/a</AppPath><Enable>yes</Enable></Apps>")), CommandError);
    EXPECT_THROW(PortKeyFrom(ParamsOf("")), CommandError) << "the page sends nothing for a row without protocol";
    // The key may also come as typed text instead of XML: 443 first, then UDP.
    EXPECT_EQ(PortKeyFrom(ParamsOf("DW**443%%SZ**UDP")).port, 443);
}

TEST(FirewallDocumentsTest, ScopesNameAnySourceLocalSubnetsOrNetworks) {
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
