// Applying the typed settings with OK, and Cancel.
#include <pugixml.hpp>

#include <array>

#include "ipconfig_fixture.h"

namespace {

using ::testing::ElementsAre;
using Children = std::vector<std::pair<std::string, std::string>>;

// The root's name and its children with their texts, in document order.
std::pair<std::string, Children> ReadDocument(const CString& text) {
    // The document is local and pugixml hands out pointers into it, so names and texts are copied
    // into strings before it goes away.
    pugi::xml_document document;
    // An ASSERT cannot be used in a function that returns a value. After a failed parse the root
    // is a null node, which yields an empty name and no children, so the caller's comparisons fail
    // as well.
    EXPECT_TRUE(document.load_string(ToUtf8(text).c_str())) << ToUtf8(text);
    const pugi::xml_node root = document.document_element();
    Children children;
    // An element without text gives "", so an empty DNSServer element compares equal to an empty
    // string.
    for (const pugi::xml_node child : root.children()) children.emplace_back(child.name(), child.text().get());
    return {root.name(), children};
}

const AdapterGroup kDhcp = DhcpAdapter("1", "eth0", "192.0.2.100", "192.0.2.1");
// The DNS servers stand in one text separated by a space: the first is shown as preferred, the
// second as alternate.
const AdapterGroup kFixed = FixedAdapter("2", "wlan0", "198.51.100.23", "255.255.255.0", "198.51.100.1",
                                         "198.51.100.53 203.0.113.53");
// Entry 0 has automatic and entry 1 fixed addressing. The two adapters must be defined above this
// line, because objects at namespace scope in one source file are initialised from top to bottom.
const std::string kBothAdapters = AdapterAnswer({kDhcp, kFixed});

// The refresh reads the table and displays the first adapter, as at start-up, and then the chosen
// adapter is displayed again: 1 + 3 + 3 = 7 commands.
const std::vector<std::string> kRefreshAndTwoDisplays = {"GETADAPTERCONFIGINFO", "GETDNSINFO", "GETDHCPINFO",
                                                         "GETCONNINFO",          "GETDNSINFO", "GETDHCPINFO",
                                                         "GETCONNINFO"};

class ApplyTest : public IpConfigTest {
protected:
    // The page in edit mode on adapter entry, the records of getting there taken.
    CIPConfig& EditAdapter(int entry) {
        CIPConfig& page = OpenPage(kBothAdapters);
        // Entry 0 is on display once the page is open. Another entry has to be chosen, and that
        // takes a further set of display answers.
        if (entry != 0) {
            QueueDisplay();
            EXPECT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, entry));
        }
        EnterEditMode();
        // Clears what opening and choosing have sent, so that a test finds its own first command
        // at position 0.
        TakeRecords();
        return page;
    }
    // Types dotted text into an address control, field by field; "" and empty parts are blank.
    void Enter(int id, const std::string& dotted) {
        // An empty address becomes three dots, which split into four empty parts and so blank all
        // four fields.
        std::string rest = dotted.empty() ? "..." : dotted;
        for (int field = 0; field < 4; ++field) {
            // Cuts one part off the front in each round: "192..2." gives 192, blank, 2, blank. The
            // last part has no dot after it, so substr takes all that is left and rest becomes
            // empty for any further round.
            const size_t dot = rest.find('.');
            const std::string part = rest.substr(0, dot);
            rest = dot == std::string::npos ? "" : rest.substr(dot + 1);
            // A blank field is entered as -1, which also keeps std::stoi away from an empty
            // string, where it would throw.
            ASSERT_TRUE(afx::input::SetIpField(Page(), id, field, part.empty() ? -1 : std::stoi(part)));
        }
    }
    // OK, with the refresh and the display of the chosen adapter after it answered.
    void ApplyAnswering(const std::string& adapters = kBothAdapters) {
        // Both calls are needed: QueueRefresh covers the table and the first adapter, QueueDisplay
        // the chosen adapter shown after it. They must come before the click, which runs the whole
        // exchange.
        QueueRefresh(adapters);
        QueueDisplay();
        ASSERT_TRUE(afx::input::Click(Page(), IDOK));
    }
    // Used after success, failure and Cancel alike, as each of them has to leave edit mode with
    // the fields locked again.
    void ExpectViewMode() {
        EXPECT_EQ(Text(IDOK), kModify);
        EXPECT_TRUE(Enabled(IDOK));
        EXPECT_FALSE(Enabled(IDCANCEL));
        EXPECT_FALSE(Visible(IDCANCEL));
        for (int id : {IDC_IPCONFIG_AUTO_IP, IDC_IPCONFIG_AUTO_DNS, IDC_IPCONFIG_IP_ADDRESS, IDC_IPCONFIG_SUBNET_MASK,
                       IDC_IPCONFIG_GATEWAY, IDC_IPCONFIG_PREFERRED_DNS, IDC_IPCONFIG_ALTERNATE_DNS})
            EXPECT_FALSE(Enabled(id)) << id;
    }
};

// The first five texts are typed into the page. The last two, netGate and dnsServer, are what the
// command must then carry, which differs from the typed text where a field is blank.
struct FixedCase {
    const char* what;
    std::string ip, mask, gateway, preferred, alternate;
    std::string netGate, dnsServer;
};

class FixedAddressingTest : public ApplyTest, public ::testing::WithParamInterface<FixedCase> {};

// Applying takes two commands in a fixed order. The first carries the new settings, the second the
// addresses the adapter had before, so the two documents must not be expected to match.
TEST_P(FixedAddressingTest, StoresTheTypedSettingsThenAppliesThemOverThePreviousAddresses) {
    const FixedCase& c = GetParam();
    EditAdapter(1);
    Enter(IDC_IPCONFIG_IP_ADDRESS, c.ip);
    Enter(IDC_IPCONFIG_SUBNET_MASK, c.mask);
    Enter(IDC_IPCONFIG_GATEWAY, c.gateway);
    Enter(IDC_IPCONFIG_PREFERRED_DNS, c.preferred);
    Enter(IDC_IPCONFIG_ALTERNATE_DNS, c.alternate);
    // An empty answer to a set command means success; any text in it is treated as a failure, as
    // the failure cases further down show.
    Answer("REGSETIP", "");
    Answer("SETNETWORKPARM", "");
    ApplyAnswering();

    const auto records = TakeRecords();
    std::vector<std::string> expected = {"REGSETIP", "SETNETWORKPARM"};
    expected.insert(expected.end(), kRefreshAndTwoDisplays.begin(), kRefreshAndTwoDisplays.end());
    // The whole sequence is asserted before records 0 and 1 are read, which also proves that
    // nothing was sent between storing and applying.
    ASSERT_EQ(Names(records), expected);

    const CommandRecord& regSetIp = records[0];
    EXPECT_EQ(ToUtf8(regSetIp.CommandNumber), "13011400");
    EXPECT_EQ(ToUtf8(regSetIp.CommandTag), "IPCONFIG_REGSETIP");
    EXPECT_EQ(ToUtf8(regSetIp.TypeText), "SZ");
    // The parameter is the bare element, without an XML declaration in front.
    EXPECT_FALSE(ToUtf8(regSetIp.ParamText).starts_with("<?xml"));
    const auto [regRoot, regChildren] = ReadDocument(regSetIp.ParamText);
    EXPECT_EQ(regRoot, "REGIP");
    // NetGate and DNSServer are compared with the case's own expected texts, since blank fields
    // are filled in on the way. Children are compared in order, so a reordered document fails too.
    EXPECT_EQ(regChildren, (Children{{"AdapterName", "wlan0"},
                                     {"IP", "192.0.2.50"},
                                     {"NetMask", "255.255.255.0"},
                                     {"NetGate", c.netGate},
                                     {"DNSServer", c.dnsServer}}));

    const CommandRecord& setNetworkParm = records[1];
    EXPECT_EQ(ToUtf8(setNetworkParm.CommandNumber), "13011100");
    EXPECT_EQ(ToUtf8(setNetworkParm.CommandTag), "IPCONFIG_SETNETWORKPARM");
    EXPECT_EQ(ToUtf8(setNetworkParm.TypeText), "SZ");
    const auto [infoRoot, infoChildren] = ReadDocument(setNetworkParm.ParamText);
    EXPECT_EQ(infoRoot, "AdapterInfo");
    EXPECT_EQ(infoChildren, (Children{{"AdapterName", "wlan0"},
                                      {"IP", "198.51.100.23"},
                                      {"NetMask", "255.255.255.0"},
                                      {"NetGate", "198.51.100.1"},
                                      {"DNSServer", ""}}));
    ExpectViewMode();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FixedAddressingTest,
    ::testing::Values(
        FixedCase{"OneDnsServer", "192.0.2.50", "255.255.255.0", "192.0.2.1", "10.0.0.1", "", "192.0.2.1", "10.0.0.1"},
        FixedCase{"TwoDnsServers", "192.0.2.50", "255.255.255.0", "192.0.2.1", "10.0.0.1", "10.0.0.2", "192.0.2.1",
                  "10.0.0.1,10.0.0.2"},
        FixedCase{"NoDnsServer", "192.0.2.50", "255.255.255.0", "192.0.2.1", "", "", "192.0.2.1", "0.0.0.0"},
        FixedCase{"OnlyAlternateDns", "192.0.2.50", "255.255.255.0", "192.0.2.1", "", "10.0.0.2", "192.0.2.1",
                  "0.0.0.0,10.0.0.2"},
        FixedCase{"BlankGateway", "192.0.2.50", "255.255.255.0", "", "10.0.0.1", "", "0.0.0.0", "10.0.0.1"},
        // A partly filled address is not blank: its blank fields count as 0.
        FixedCase{"PartlyFilledGateway", "192.0.2.50", "255.255.255.0", "192..2.", "10.0.0.1", "", "192.0.2.0",
                  "10.0.0.1"}),
    [](const auto& info) { return std::string(info.param.what); });

// With autoDns set the two server texts are not typed at all, so they stay empty in that case.
struct AutomaticCase {
    const char* what;
    bool autoDns;
    std::string preferred, alternate;
    std::string param;
};

class AutomaticAddressingTest : public ApplyTest, public ::testing::WithParamInterface<AutomaticCase> {};

TEST_P(AutomaticAddressingTest, SendsTheNameAndTheDnsList) {
    const AutomaticCase& c = GetParam();
    CIPConfig& page = EditAdapter(1);
    // The adapter starts with fixed addressing, so one click ticks the box. It has to come before
    // the DNS box, which is locked until addressing is automatic.
    ASSERT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_IP));
    if (c.autoDns) {
        ASSERT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_DNS));
    } else {
        // The adapter has its own DNS servers, so the DNS box is clear and these fields are open.
        // Typing replaces both old servers, and a blank alternate clears the second.
        Enter(IDC_IPCONFIG_PREFERRED_DNS, c.preferred);
        Enter(IDC_IPCONFIG_ALTERNATE_DNS, c.alternate);
    }
    Answer("SETDHCPENABLE", "");
    ApplyAnswering();

    const auto records = TakeRecords();
    ASSERT_EQ(Names(records).front(), "SETDHCPENABLE");
    // One set command and the seven of the refresh: unlike fixed addressing, this path has no
    // second command.
    EXPECT_EQ(records.size(), 1 + kRefreshAndTwoDisplays.size());
    EXPECT_EQ(ToUtf8(records[0].CommandNumber), "13011200");
    EXPECT_EQ(ToUtf8(records[0].CommandTag), "IPCONFIG_SETDHCPENABLE");
    // The DNS list is the second parameter. For automatic DNS it is sent empty, "SZ**wlan0%%SZ**",
    // and not dropped.
    EXPECT_EQ(ToUtf8(records[0].ParamText), c.param);
    EXPECT_EQ(ToUtf8(records[0].TypeText), "DW");
    ExpectViewMode();
}

INSTANTIATE_TEST_SUITE_P(
    Dns, AutomaticAddressingTest,
    ::testing::Values(AutomaticCase{"AutomaticDns", true, "", "", "SZ**wlan0%%SZ**"},
                      AutomaticCase{"TwoDnsServers", false, "10.0.0.1", "10.0.0.2", "SZ**wlan0%%SZ**10.0.0.1,10.0.0.2"},
                      AutomaticCase{"OneDnsServer", false, "10.0.0.1", "", "SZ**wlan0%%SZ**10.0.0.1"}),
    [](const auto& info) { return std::string(info.param.what); });

// The answers are listed in sending order and the last one is the failure; the test looks for its
// text on the debugger output. The sent list ends with the first command of the refresh, which
// shows that nothing came between.
struct FailureCase {
    const char* what;
    bool automatic;
    std::vector<std::pair<std::string, std::string>> answers;  // set command, answer
    std::vector<std::string> sent;
    std::string message;
};

class SetFailureTest : public ApplyTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SetFailureTest, WritesTheAnswerShowsTheMessageAndRefreshes) {
    const FailureCase& c = GetParam();
    // Nothing is typed, so the adapter itself selects the path: entry 0 is automatic and sends
    // SETDHCPENABLE, entry 1 is fixed and starts with REGSETIP.
    CIPConfig& page = EditAdapter(c.automatic ? 0 : 1);
    for (const auto& [command, answer] : c.answers) Answer(command, answer);
    ExpectMessageBox();
    // A failure is followed by the same refresh as a success, so the page shows what the service
    // reports and not what was typed.
    QueueRefresh(kBothAdapters);
    QueueDisplay();
    ASSERT_TRUE(afx::input::Click(page, IDOK));

    std::vector<std::string> sent = Names(TakeRecords());
    // Keeps just the leading names to compare. Had the page sent fewer, resize would add empty
    // names and the comparison would still fail.
    sent.resize(c.sent.size());
    EXPECT_EQ(sent, c.sent);
    EXPECT_THAT(TakeMessageBoxes(), ElementsAre(c.message));
    const auto output = TakeDebugOutput();
    EXPECT_NE(std::find(output.begin(), output.end(), c.answers.back().second), output.end());
    ExpectViewMode();
}

const std::string kRegistryFailed = "修改注册表网络配置参数过程出错，修改失败！";

// When storing fails, applying is not attempted: REGSETIP is followed directly by the refresh.
// Both steps of the fixed path share one message, so the list of sent commands tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Answers, SetFailureTest,
    ::testing::Values(
        FailureCase{"RegSetIpFails", false, {{"REGSETIP", "registry locked"}}, {"REGSETIP", "GETADAPTERCONFIGINFO"},
                    kRegistryFailed},
        FailureCase{"SetNetworkParmFails",
                    false,
                    {{"REGSETIP", ""}, {"SETNETWORKPARM", "address in use"}},
                    {"REGSETIP", "SETNETWORKPARM", "GETADAPTERCONFIGINFO"},
                    kRegistryFailed},
        FailureCase{"SetDhcpEnableFails", true, {{"SETDHCPENABLE", "no DHCP client"}},
                    {"SETDHCPENABLE", "GETADAPTERCONFIGINFO"}, "设置自动获取IP地址过程出错，修改失败！"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ApplyTest, ChosenAdapterIsShownAgainAfterApplying) {
    CIPConfig& page = EditAdapter(1);
    Answer("REGSETIP", "");
    Answer("SETNETWORKPARM", "");
    // The refreshed answer holds the new address, so the field below shows that the page displays
    // the new table and not the one read at start-up.
    ApplyAnswering(AdapterAnswer({kDhcp, With(kFixed, "IP", "192.0.2.50")}));
    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).curSel, 1);
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "192.0.2.50");
    // The last command is the connection query of the second display, with index 2 for wlan0. Had
    // the page stayed on the first adapter, it would name eth0 and 1.
    EXPECT_EQ(ToUtf8(TakeRecords().back().ParamText), "SZ**wlan0%%DW**2");
    EXPECT_EQ(Text(IDOK), kModify);
    EXPECT_FALSE(RetryArmed(page));
}

TEST_F(ApplyTest, ChosenEntryGoneAfterApplyingLeavesTheFirst) {
    EditAdapter(1);
    Answer("REGSETIP", "");
    Answer("SETNETWORKPARM", "");
    // The new table has one group, so position 1 no longer exists and the first adapter, already
    // displayed by the refresh, stays chosen.
    ApplyAnswering(AdapterAnswer({kDhcp}));
    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).curSel, 0);
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "192.0.2.100");
}

TEST_F(ApplyTest, CancelSendsNothingAndShowsTheStoredValuesAgain) {
    CIPConfig& page = EditAdapter(1);
    Enter(IDC_IPCONFIG_IP_ADDRESS, "192.0.2.50");
    Enter(IDC_IPCONFIG_PREFERRED_DNS, "10.0.0.1");
    // Cancel displays the chosen adapter again from the table in memory. It needs the three
    // display answers but no GETADAPTERCONFIGINFO.
    QueueDisplay();
    ASSERT_TRUE(afx::input::Click(page, IDCANCEL));
    EXPECT_THAT(Names(TakeRecords()), ElementsAre("GETDNSINFO", "GETDHCPINFO", "GETCONNINFO"));
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "198.51.100.23");
    EXPECT_EQ(Text(IDC_IPCONFIG_PREFERRED_DNS), "198.51.100.53");
    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).curSel, 1);
    ExpectViewMode();
}

// An adapter with fixed addressing and no address is the one that most needs editing.
TEST_F(ApplyTest, ModifyOpensTheFieldsEvenWithoutAnAddress) {
    OpenPage(AdapterAnswer({FixedAdapter("1", "eth0", "", "", "")}));
    EnterEditMode();
    // Opening the fields raises no complaint about the missing address; that check belongs to OK.
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_TRUE(Enabled(IDCANCEL));
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_IP_ADDRESS));
}

struct EntryCase {
    const char* what;
    std::string ip, mask, gateway;
    std::string message;  // empty: the settings go out
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.what; }

const std::string kMaskInvalid = "子网掩码无效。掩码必须是连续的 1 位后跟连续的 0 位，且不能为 0.0.0.0。";
const std::string kSubnetAddress = "该 IP 地址是其子网的网络地址或广播地址，不能分配给适配器。请输入其他地址。";
const std::string kGatewayIsAddress = "默认网关不能与 IP 地址相同。请输入其他网关，或将其留空。";

class TypedAddressTest : public ApplyTest, public ::testing::WithParamInterface<EntryCase> {};

// Refused: the message, edit mode with what was typed, nothing sent.
TEST_P(TypedAddressTest, OkSendsOnlyAnAddressTheAdapterCanWorkWith) {
    const EntryCase& c = GetParam();
    CIPConfig& page = EditAdapter(1);
    Enter(IDC_IPCONFIG_IP_ADDRESS, c.ip);
    Enter(IDC_IPCONFIG_SUBNET_MASK, c.mask);
    Enter(IDC_IPCONFIG_GATEWAY, c.gateway);
    if (c.message.empty()) {
        Answer("REGSETIP", "");
        Answer("SETNETWORKPARM", "");
        ApplyAnswering();
        EXPECT_TRUE(TakeMessageBoxes().empty());
        EXPECT_EQ(Names(TakeRecords()).front(), "REGSETIP");
        ExpectViewMode();
        return;
    }
    ExpectMessageBox();
    ASSERT_TRUE(afx::input::Click(page, IDOK));
    EXPECT_THAT(TakeMessageBoxes(), ElementsAre(c.message));
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_EQ(Text(IDOK), kOk);
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_TRUE(Enabled(IDCANCEL));
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_IP_ADDRESS));
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), c.ip);
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), c.mask);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TypedAddressTest,
    ::testing::Values(
        EntryCase{"NoAddress", "", "255.255.255.0", "", "适配器需要至少一个 IP 地址，请输入一个。"},
        EntryCase{"NoMask", "192.0.2.50", "", "", "输入了丢失子网掩码的地址。请添加子网掩码。"},
        EntryCase{"NetworkAddress", "192.0.2.0", "255.255.255.0", "192.0.2.1", kSubnetAddress},
        EntryCase{"BroadcastAddress", "192.0.2.255", "255.255.255.0", "192.0.2.1", kSubnetAddress},
        EntryCase{"BroadcastOfAShortMask", "10.255.255.255", "255.0.0.0", "", kSubnetAddress},
        EntryCase{"NetworkAddressOfSlash30", "198.51.100.4", "255.255.255.252", "", kSubnetAddress},
        EntryCase{"HostOfSlash30", "198.51.100.5", "255.255.255.252", "198.51.100.6", ""},
        EntryCase{"LowerOfSlash31", "198.51.100.4", "255.255.255.254", "198.51.100.5", ""},
        EntryCase{"UpperOfSlash31", "198.51.100.5", "255.255.255.254", "198.51.100.4", ""},
        EntryCase{"Slash32", "203.0.113.7", "255.255.255.255", "", ""},
        EntryCase{"MaskOfZeros", "192.0.2.50", "0.0.0.0", "192.0.2.1", kMaskInvalid},
        EntryCase{"MaskWithAHole", "192.0.2.50", "255.0.255.0", "192.0.2.1", kMaskInvalid},
        EntryCase{"MaskWithALowOne", "192.0.2.50", "255.255.255.1", "", kMaskInvalid},
        EntryCase{"GatewayIsTheAddress", "192.0.2.50", "255.255.255.0", "192.0.2.50", kGatewayIsAddress},
        EntryCase{"GatewayIsTheAddressOfSlash32", "203.0.113.7", "255.255.255.255", "203.0.113.7", kGatewayIsAddress},
        EntryCase{"WithGateway", "192.0.2.50", "255.255.255.0", "192.0.2.1", ""},
        EntryCase{"WithoutGateway", "192.0.2.50", "255.255.255.0", "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// Only the first number typed into empty fields: the proposed mask makes it its network's address.
TEST_F(ApplyTest, AFirstNumberAloneIsRefusedAsItsNetworksAddress) {
    CIPConfig& page = EditAdapter(0);
    ASSERT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_IP));
    ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, 0, 1));
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), "255.0.0.0");
    ExpectMessageBox();
    ASSERT_TRUE(afx::input::Click(page, IDOK));
    EXPECT_THAT(TakeMessageBoxes(), ElementsAre(kSubnetAddress));
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_EQ(Text(IDOK), kOk);
    EXPECT_EQ(Control(IDC_IPCONFIG_IP_ADDRESS).fields, (std::array<int, 4>{1, -1, -1, -1})) << "as typed";
}

}  // namespace
