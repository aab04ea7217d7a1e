// Entry modes, the check boxes' interplay with the address fields, and the first-number check.
#include "ipconfig_fixture.h"

namespace {

using ::testing::ElementsAre;

// The fields that follow the automatic address box. The MAC address is not among them, as it stays
// locked in edit mode too.
constexpr int kAddressFields[] = {IDC_IPCONFIG_IP_ADDRESS, IDC_IPCONFIG_SUBNET_MASK, IDC_IPCONFIG_GATEWAY};
// These follow the automatic DNS box and are therefore checked apart from the address fields.
constexpr int kDnsFields[] = {IDC_IPCONFIG_PREFERRED_DNS, IDC_IPCONFIG_ALTERNATE_DNS};

// An adapter and the states expected once Modify has been clicked: the automatic DNS box, the
// three address fields and the two DNS fields.
struct ModeCase {
    const char* what;
    AdapterGroup adapter;
    bool autoDnsEnabled, addressEnabled, dnsEnabled;
};

class EditModeTest : public IpConfigTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(EditModeTest, EnteringSetsTheStatesFromTheBoxes) {
    const ModeCase& c = GetParam();
    OpenPage(AdapterAnswer({c.adapter}));
    EnterEditMode();
    // Entering edit mode works on what is already displayed, so the service is asked nothing.
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_EQ(Text(IDOK), kOk);
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_TRUE(Enabled(IDCANCEL));
    EXPECT_TRUE(Visible(IDCANCEL));
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_AUTO_IP));
    EXPECT_EQ(Enabled(IDC_IPCONFIG_AUTO_DNS), c.autoDnsEnabled);
    for (int id : kAddressFields) EXPECT_EQ(Enabled(id), c.addressEnabled) << id;
    for (int id : kDnsFields) EXPECT_EQ(Enabled(id), c.dnsEnabled) << id;
    EXPECT_FALSE(Enabled(IDC_IPCONFIG_MAC_ADDRESS));
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_ADAPTER_LIST));
}

// Three rules give all the rows: the DNS box is open when addressing is automatic, the address
// fields when it is not, and the DNS fields when the DNS box is clear. An adapter with fixed
// addressing and no DNS server thus has both the DNS box and the DNS fields locked.
INSTANTIATE_TEST_SUITE_P(
    Boxes, EditModeTest,
    ::testing::Values(
        ModeCase{"AutomaticAddressAndDns", DhcpAdapter("1", "eth0", "192.0.2.100", "192.0.2.1"), true, false, false},
        ModeCase{"AutomaticAddressFixedDns",
                 With(DhcpAdapter("1", "eth0", "192.0.2.100", "192.0.2.1"), "DNS", "10.0.0.1"), true, false, true},
        ModeCase{"FixedAddressAndDns", FixedAdapter("1", "eth0", "10.0.0.5", "255.0.0.0", "10.0.0.1", "10.0.0.1"),
                 false, true, true},
        ModeCase{"FixedAddressAutomaticDns", FixedAdapter("1", "eth0", "10.0.0.5", "255.0.0.0", "10.0.0.1"), false,
                 true, false}),
    [](const auto& info) { return std::string(info.param.what); });

class EntryRulesTest : public IpConfigTest {
protected:
    // Edit mode on an adapter with automatic addressing and its own DNS servers.
    CIPConfig& OpenInEditMode() {
        // The two servers leave the DNS box clear and both DNS fields filled, so a test can see
        // them being emptied.
        CIPConfig& page = OpenPage(AdapterAnswer(
            {With(DhcpAdapter("1", "eth0", "192.0.2.100", "192.0.2.1"), "DNS", "10.0.0.1 10.0.0.2")}));
        EnterEditMode();
        return page;
    }
    // Fixed addressing chosen: every address field open and empty.
    CIPConfig& OpenWithEmptyFields() {
        CIPConfig& page = OpenInEditMode();
        // The adapter starts with automatic addressing, so this click clears the box, which opens
        // the address fields and empties them together with the DNS fields.
        EXPECT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_IP));
        return page;
    }
};

TEST_F(EntryRulesTest, FixedAddressingOpensEmptyFieldsAndForcesFixedDns) {
    CIPConfig& page = OpenInEditMode();
    ASSERT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_IP));
    for (int id : kAddressFields) {
        EXPECT_TRUE(Enabled(id)) << id;
        // The addresses obtained by DHCP are not kept as a starting point for fixed ones.
        EXPECT_EQ(Text(id), "") << id;
    }
    for (int id : kDnsFields) {
        EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_EQ(Text(id), "") << id;
    }
    // Fixed addressing rules out automatic DNS, so the box is both cleared and locked.
    EXPECT_FALSE(Checked(IDC_IPCONFIG_AUTO_DNS));
    EXPECT_FALSE(Enabled(IDC_IPCONFIG_AUTO_DNS));

    TypeAddress(IDC_IPCONFIG_IP_ADDRESS, 10, 0, 0, 5);
    TypeAddress(IDC_IPCONFIG_PREFERRED_DNS, 10, 0, 0, 53);
    // The way back is not symmetric: the address fields are emptied and locked, but the DNS server
    // just typed stays and can still be edited, since the DNS box remains clear.
    ASSERT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_IP));
    for (int id : kAddressFields) {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(Text(id), "") << id;
    }
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_AUTO_DNS));
    EXPECT_EQ(Text(IDC_IPCONFIG_PREFERRED_DNS), "10.0.0.53");
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_PREFERRED_DNS));
    EXPECT_TRUE(TakeRecords().empty());
}

TEST_F(EntryRulesTest, AutomaticDnsEmptiesAndLocksTheDnsFields) {
    CIPConfig& page = OpenInEditMode();
    ASSERT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_DNS));
    for (int id : kDnsFields) {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_EQ(Text(id), "") << id;
    }
    // Typing into a locked field is refused, which the input helper reports as false.
    EXPECT_FALSE(afx::input::SetIpField(page, IDC_IPCONFIG_PREFERRED_DNS, 0, 10));  // locked
    ASSERT_TRUE(afx::input::Click(page, IDC_IPCONFIG_AUTO_DNS));
    for (int id : kDnsFields) {
        EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_EQ(Text(id), "") << id;
    }
}

struct FirstNumberCase {
    int value;
    std::string maskBefore;
    std::string message;  // empty: none
    int fieldAfter;
    std::string maskAfter;
};

class FirstNumberTest : public EntryRulesTest, public ::testing::WithParamInterface<FirstNumberCase> {};

TEST_P(FirstNumberTest, ChecksAndProposesTheMask) {
    const FirstNumberCase& c = GetParam();
    CIPConfig& page = OpenWithEmptyFields();
    // The mask has to be there before the number is entered, because the check runs as soon as the
    // field is set.
    if (!c.maskBefore.empty()) TypeAddress(IDC_IPCONFIG_SUBNET_MASK, 255, 255, 255, 0);
    if (!c.message.empty()) ExpectMessageBox();
    ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, 0, c.value));
    const auto shown = TakeMessageBoxes();
    EXPECT_EQ(shown, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // A refused number is replaced inside the control: 127 becomes 1, and 224 or more becomes 223.
    EXPECT_EQ(Control(IDC_IPCONFIG_IP_ADDRESS).fields[0], c.fieldAfter);
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), c.maskAfter);
    if (!c.message.empty()) {
        // After a refusal the cursor must be back in the first part of the address, ready for a
        // correction.
        EXPECT_EQ(page.Dialog()->FocusId(), static_cast<int>(IDC_IPCONFIG_IP_ADDRESS));
        EXPECT_EQ(Control(IDC_IPCONFIG_IP_ADDRESS).focusField, 0);
    }
}

const std::string k127 =
    "以 127 开头的 IP 地址无效，因为它们作为保留的环回地址。请在 1 和 223 之间指定其他有效值。";
// The message begins with the number as typed, not with the 223 that replaces it.
std::string NotValid(int value) {
    return std::to_string(value) + " 不是一个有效项目。请指定一个介于 1 和 223 之间的有效数值。";
}
const std::string kFilled = "255.255.255.0";

INSTANTIATE_TEST_SUITE_P(
    Values, FirstNumberTest,
    ::testing::Values(FirstNumberCase{0, "", "", 0, "255.0.0.0"}, FirstNumberCase{10, "", "", 10, "255.0.0.0"},
                      FirstNumberCase{126, "", "", 126, "255.0.0.0"}, FirstNumberCase{127, "", k127, 1, ""},
                      FirstNumberCase{128, "", "", 128, "255.255.0.0"}, FirstNumberCase{172, "", "", 172, "255.255.0.0"},
                      FirstNumberCase{191, "", "", 191, "255.255.0.0"},
                      FirstNumberCase{192, "", "", 192, "255.255.255.0"},
                      FirstNumberCase{223, "", "", 223, "255.255.255.0"},
                      FirstNumberCase{224, "", NotValid(224), 223, ""}, FirstNumberCase{230, "", NotValid(230), 223, ""},
                      // A mask already there is never replaced, but a refused number empties it.
                      FirstNumberCase{10, kFilled, "", 10, kFilled}, FirstNumberCase{172, kFilled, "", 172, kFilled},
                      FirstNumberCase{127, kFilled, k127, 1, ""}, FirstNumberCase{230, kFilled, NotValid(230), 223, ""}));

TEST_F(EntryRulesTest, OnlyTheFirstFieldIsChecked) {
    CIPConfig& page = OpenWithEmptyFields();
    // 127 and 230 would each raise a box in the first field and 10 would propose a mask. In the
    // other three fields they do neither, and no box is announced.
    for (int field = 1; field < 4; ++field)
        for (int value : {127, 230, 10}) ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, field, value));
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), "");
    // The mask and gateway have no check at all.
    TypeAddress(IDC_IPCONFIG_GATEWAY, 230, 0, 0, 1);
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), "");
}

TEST_F(EntryRulesTest, AfterARefusedNumberTheNextOneProposesAMaskAgain) {
    CIPConfig& page = OpenWithEmptyFields();
    ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, 0, 172));
    ExpectMessageBox();
    ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, 0, 127));
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), "");
    ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, 0, 10));
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), "255.0.0.0");
    EXPECT_THAT(TakeMessageBoxes(), ElementsAre(k127));
}

// The person only moves on from the 1 the page put in: leaving the field reports it all the same.
TEST_F(EntryRulesTest, LeavingTheReplacedFirstNumberProposesAMask) {
    CIPConfig& page = OpenWithEmptyFields();
    ExpectMessageBox();
    ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, 0, 127));
    // Confirms that the page has put in the 1; otherwise the next call would be an ordinary change
    // of value and prove nothing.
    ASSERT_EQ(Control(IDC_IPCONFIG_IP_ADDRESS).fields[0], 1);
    // Sets the value the field already holds. The check must not skip an unchanged number, or the
    // mask emptied by the refusal would stay blank.
    ASSERT_TRUE(afx::input::SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, 0, 1));
    EXPECT_EQ(Text(IDC_IPCONFIG_SUBNET_MASK), "255.0.0.0");
    EXPECT_THAT(TakeMessageBoxes(), ElementsAre(k127));
}

TEST_F(EntryRulesTest, ChoosingAnotherAdapterInEditModeKeepsTheStates) {
    CIPConfig& page = OpenPage(AdapterAnswer({DhcpAdapter("1", "eth0", "192.0.2.100", "192.0.2.1"),
                                              FixedAdapter("2", "eth1", "10.0.0.5", "255.0.0.0", "10.0.0.1")}));
    EnterEditMode();
    // Choosing an entry in edit mode sends the display queries as it does in view mode.
    QueueDisplay();
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 1));
    EXPECT_FALSE(Checked(IDC_IPCONFIG_AUTO_IP));
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "10.0.0.5");
    // The states still come from eth0, whose addressing was automatic when edit mode began. Values
    // and boxes change to those of eth1, but its address fields stay locked.
    for (int id : kAddressFields) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_IPCONFIG_AUTO_DNS));
    EXPECT_EQ(Text(IDOK), kOk);
}

}  // namespace
