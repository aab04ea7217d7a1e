// The readers of the pages' parameters and documents that every backend uses, and the writers
// that build them as the pages do.
#include <gtest/gtest.h>

#include "service/addressing_params.h"
#include "service/command_error.h"
#include "service/firewall_params.h"
#include "service/ipv4.h"
#include "service/monitor_params.h"
#include "service/plain_text.h"

namespace service {
namespace {

// Takes the route of a real parameter, from UTF-8 to UTF-16 and through Params::Parse, so a text
// refused there throws before a reader sees it.
Params ParamsOf(const std::string& text) { return Params::Parse(FromUtf8(text)); }

// Turns addresses back into dotted text, so failed comparisons print readable addresses instead of
// integers.
std::vector<std::string> Dotted(const std::vector<uint32_t>& addresses) {
    std::vector<std::string> texts;
    for (const uint32_t address : addresses) texts.push_back(FormatIpv4(address));
    return texts;
}

TEST(FirewallParams, PortNumbersAreDigitsFromOneTo65535WithAnyLeadingZeros) {
    EXPECT_EQ(ReadPortNumber("80"), 80);
    EXPECT_EQ(ReadPortNumber("0080"), 80) << "sent as typed, leading zeros kept";
    EXPECT_EQ(ReadPortNumber("000000000080"), 80);
    // Leading zeros do not count towards a length limit: fourteen digits are accepted because the
    // value is 65535.
    EXPECT_EQ(ReadPortNumber("00000000065535"), 65535);
    // These cover both ends of the range, the letter O in place of a zero, signs, a leading blank
    // and a number too large for 64 bits.
    for (const char* bad : {"", "0", "0000", "65536", "8O", "-1", "+80", " 80", "99999999999999999999"})
        EXPECT_THROW(ReadPortNumber(bad), CommandError) << bad;
}

TEST(FirewallParams, DocumentsReadBackWhatTheirWritersBuilt) {
    // One round trip covers several conversions: "0443" becomes 443, the lower-case "udp" is
    // recognised, and the markup characters in the name have to be escaped by the writer to come
    // back unchanged.
    const PortAddition port = ReadPortInfo(ParamsOf(PortInfoDocument("0443", "udp", "a;b <&> \"x\" 端口")));
    EXPECT_EQ(port.key, (PortKey{443, Protocol::Udp}));
    EXPECT_EQ(port.name, "a;b <&> \"x\" 端口");

    // Two entries with different protocols and states show that each run of elements is kept
    // together and that the order is preserved.
    const std::vector<PortSwitch> ports =
        ReadPortSwitches(ParamsOf(PortSwitchesDocument({{{80, Protocol::Tcp}, false}, {{53, Protocol::Udp}, true}})));
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].key, (PortKey{80, Protocol::Tcp}));
    EXPECT_FALSE(ports[0].enabled);
    EXPECT_EQ(ports[1].key, (PortKey{53, Protocol::Udp}));
    EXPECT_TRUE(ports[1].enabled);

    const std::vector<ProgramSwitch> programs = ReadProgramSwitches(ParamsOf(ProgramSwitchesDocument({{"/bin/a&b", true}})));
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].path, "/bin/a&b");
    EXPECT_TRUE(programs[0].enabled);

    // Removal and program path are sent as items, not documents. The port comes first and the
    // protocol second.
    EXPECT_EQ(ReadPortRemoval(ParamsOf("DW**0443%%SZ**UDP")), (PortKey{443, Protocol::Udp}));
    EXPECT_EQ(ReadProgramPath(ParamsOf("SZ**C:\\Tools\\x.exe")), "C:\\Tools\\x.exe");
}

TEST(FirewallParams, RefusesWhatDoesNotSayWhatTheCommandNeeds) {
    const struct {
        const char* what;
        std::string text;
        // The lambdas drop the readers' differing return types, so one function pointer type fits
        // all cases.
        void (*read)(const Params&);
    } cases[] = {
        {"protocol not TCP or UDP", PortInfoDocument("80", "ICMP", "x"), [](const Params& p) { ReadPortInfo(p); }},
        {"no name", PortInfoDocument("80", "TCP", ""), [](const Params& p) { ReadPortInfo(p); }},
        {"another root", "<Ports><PortNum>80</PortNum></Ports>", [](const Params& p) { ReadPortInfo(p); }},
        {"items, not a document", "SZ**80", [](const Params& p) { ReadPortInfo(p); }},
        {"run without IPProtocol", "<Ports><PortNum>80</PortNum><Enable>1</Enable></Ports>",
         [](const Params& p) { ReadPortSwitches(p); }},
        {"Enable not 1 or 0", "<Apps><AppPath>/bin/a</AppPath><Enable>yes</Enable></Apps>",
         [](const Params& p) { ReadProgramSwitches(p); }},
        {"a row without protocol", "", [](const Params& p) { ReadPortRemoval(p); }},
        {"empty path", "SZ**", [](const Params& p) { ReadProgramPath(p); }},
    };
    // ParamsOf runs inside the checked expression as well, so a CommandError from parsing would
    // also satisfy this.
    for (const auto& test : cases) EXPECT_THROW(test.read(ParamsOf(test.text)), CommandError) << test.what;
}

TEST(AddressingParams, DnsListsDropBlankFieldsAndRepeats) {
    EXPECT_EQ(Dotted(ReadDnsList("192.0.2.53,192.0.2.54")), (std::vector<std::string>{"192.0.2.53", "192.0.2.54"}));
    EXPECT_EQ(Dotted(ReadDnsList("192.0.2.53 , 0.0.0.0,198.51.100.1")),
              (std::vector<std::string>{"192.0.2.53", "198.51.100.1"}));
    EXPECT_EQ(Dotted(ReadDnsList("192.0.2.53,192.0.2.53")), (std::vector<std::string>{"192.0.2.53"}));
    EXPECT_TRUE(ReadDnsList("").empty());
    // Only the comma separates on input; a semicolon makes the entry an invalid address. The text
    // built from the list on the next line is separated by blanks instead.
    EXPECT_THROW(ReadDnsList("192.0.2.53;192.0.2.54"), CommandError);
    EXPECT_EQ(DnsListText(ReadDnsList("192.0.2.53,192.0.2.54")), "192.0.2.53 192.0.2.54");
}

TEST(AddressingParams, SettingsDocumentsReadBackAndAreChecked) {
    const AdapterSettings sent{"本地连接 2", "192.0.2.20", "255.255.255.0", "0.0.0.0", "192.0.2.53,192.0.2.53"};
    const AdapterSettings read = ReadAdapterSettings(ParamsOf(AdapterSettingsDocument("REGIP", sent)), "REGIP");
    EXPECT_EQ(read.adapter, sent.adapter);
    // Reading has two stages: ReadAdapterSettings takes the texts out of the document, and
    // ReadFixedSettings converts and checks them. The cases below can therefore test the second
    // stage without a document.
    const FixedSettings fixed = ReadFixedSettings(read);
    EXPECT_EQ(fixed, (FixedSettings{*ParseIpv4("192.0.2.20"), 0xFFFFFF00, 0, {*ParseIpv4("192.0.2.53")}}));
    // The same document is refused when the caller expects another root name.
    EXPECT_THROW(ReadAdapterSettings(ParamsOf(AdapterSettingsDocument("REGIP", sent)), "AdapterInfo"), CommandError);

    const struct {
        const char* what;
        AdapterSettings settings;
    } bad[] = {
        {"address not dotted", {"eth0", "192.0.2.256", "255.255.255.0", "", ""}},
        {"address 0.0.0.0", {"eth0", "0.0.0.0", "255.255.255.0", "", ""}},
        {"mask not contiguous", {"eth0", "192.0.2.40", "255.0.255.0", "", ""}},
        {"mask 0.0.0.0", {"eth0", "192.0.2.40", "0.0.0.0", "", ""}},
        {"gateway not dotted", {"eth0", "192.0.2.40", "255.255.255.0", "gw", ""}},
        {"bad DNS server", {"eth0", "192.0.2.40", "255.255.255.0", "", "192.0.2.53,x"}},
    };
    for (const auto& test : bad) EXPECT_THROW(ReadFixedSettings(test.settings), CommandError) << test.what;

    // Here an empty or zero address is a valid answer meaning no address to replace, whereas
    // ReadFixedSettings refuses 0.0.0.0.
    EXPECT_FALSE(ReadReplacedAddress({"eth0", "0.0.0.0", "", "", ""})) << "an adapter without address";
    EXPECT_FALSE(ReadReplacedAddress({"eth0", "", "", "", ""}));
    EXPECT_EQ(ReadReplacedAddress({"eth0", "192.0.2.9", "", "", ""}), ParseIpv4("192.0.2.9"));
}

TEST(AddressingParams, ItemsNameTheAdapterAndItsIndex) {
    // The second item goes through the same DNS rules as above, so the zero entry disappears. An
    // empty list is accepted, but an empty adapter name is not.
    const DhcpRequest dhcp = ReadDhcpRequest(ParamsOf("SZ**eth0%%SZ**192.0.2.53,0.0.0.0"));
    EXPECT_EQ(dhcp.adapter, "eth0");
    EXPECT_EQ(Dotted(dhcp.dns), (std::vector<std::string>{"192.0.2.53"}));
    EXPECT_TRUE(ReadDhcpRequest(ParamsOf("SZ**eth0%%SZ**")).dns.empty()) << "the box for automatic DNS checked";
    EXPECT_THROW(ReadDhcpRequest(ParamsOf("SZ**")), CommandError);

    const ConnectionQuery query = ReadConnectionQuery(ParamsOf("SZ**eth0%%DW**2"));
    // The query carries both a name and an index; the index 2 sent here has to equal the one the
    // caller found for that name.
    EXPECT_NO_THROW(RequireAdapterIndex(query, 2));
    EXPECT_THROW(RequireAdapterIndex(query, 3), CommandError) << "name and index of two adapters";
    // The index must be tagged DW; the same digit sent as SZ is refused.
    EXPECT_THROW(ReadConnectionQuery(ParamsOf("SZ**eth0%%SZ**2")), CommandError);
}

TEST(MonitorParams, FlagsPositionsAndSettlingTimes) {
    EXPECT_TRUE(ReadLocalFlag(ParamsOf("DW**1")));
    EXPECT_FALSE(ReadLocalFlag(ParamsOf("DW**0")));
    // An absent flag is an error, while an absent adapter position on the next line is a valid
    // reading without a value.
    EXPECT_THROW(ReadLocalFlag(ParamsOf("")), CommandError);
    EXPECT_FALSE(ReadAdapterPosition(ParamsOf("")));
    EXPECT_EQ(ReadAdapterPosition(ParamsOf("DW**2")), 2);
    EXPECT_NO_THROW(ReadSettlingTime(ParamsOf("DW**500")));
    EXPECT_THROW(ReadSettlingTime(ParamsOf("DW**-1")), CommandError);
}

// A control character cannot be stored and read back as it was: XML turns CR LF into LF, and a
// C string ends at NUL. Every parameter refuses one, in items and in documents alike.
TEST(PlainText, ParametersRefuseControlCharacters) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of literals that contain a NUL; as plain C strings they
    // would end there and the case would be lost. The bytes C2 85 are one control character beyond
    // ASCII, and &#1; becomes one only once the XML is decoded, so checking the raw text would not
    // find it.
    for (const std::string& text :
         {"SZ**/usr/bin/a\0b"s, "SZ**eth0\n"s, "SZ**a\tb"s, "SZ**a\x7f"s, "SZ**a\xc2\x85"s,
          PortInfoDocument("80", "TCP", "web\r\nport"), "<PortInfo><Name>a&#1;b</Name></PortInfo>"s,
          "<Apps><AppPath>/bin/a\0b</AppPath><Enable>1</Enable></Apps>"s}) {
        // Caught by hand instead of with EXPECT_THROW because the message matters too: another
        // parsing error would not show that the control character was noticed.
        try {
            Params::Parse(FromUtf8(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const CommandError& error) {
            EXPECT_NE(std::string(error.what()).find("control character"), std::string::npos) << error.what();
        }
    }
    // Control characters are written byte by byte in hexadecimal, so the two-byte character gives
    // two escapes.
    EXPECT_EQ(Printable("a\r\nb\xc2\x85"), "a\\x0D\\x0Ab\\xC2\\x85");
    EXPECT_EQ(ParamsOf("SZ**网卡 é").Text(0), "网卡 é") << "letters beyond ASCII are no control characters";
    EXPECT_EQ(ReadPortInfo(ParamsOf(PortInfoDocument("80", "TCP", "web port"))).name, "web port")
        << "line breaks between elements are layout, not text";
}

}  // namespace
}  // namespace service
