// The retry refresh: an adapter shown without its address or gateway has the list read again.
#include "ipconfig_fixture.h"

namespace {

using ::testing::ElementsAre;

// Copies the entries in list order as UTF-8 strings, so a whole list can be compared with plain
// literals.
std::vector<std::string> Entries(const afx::Control& list) {
    std::vector<std::string> entries;
    for (const CString& entry : list.entries) entries.push_back(ToUtf8(entry));
    return entries;
}

// The text in what becomes the suffix of the test name, so it has to be unique among the cases and
// hold only letters, digits and underscores.
struct ArmCase {
    const char* what;
    AdapterGroup adapter;
    bool armed;
};

class RetryArmTest : public IpConfigTest, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(RetryArmTest, ShowingTheAdapter) {
    // The one adapter is shown as part of opening the page, so no entry has to be chosen before
    // the timer is looked at.
    CIPConfig& page = OpenPage(AdapterAnswer({GetParam().adapter}));
    EXPECT_EQ(RetryArmed(page), GetParam().armed);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, RetryArmTest,
    ::testing::Values(ArmCase{"DhcpWaitingForItsAddress", DhcpAdapter("1", "eth0", "0.0.0.0", "192.0.2.1"), true},
                      ArmCase{"DhcpWithoutGateway", DhcpAdapter("1", "eth0", "192.0.2.100", ""), true},
                      ArmCase{"FixedWithoutGateway", FixedAdapter("1", "eth0", "10.0.0.1", "255.0.0.0", ""), true},
                      ArmCase{"FixedUnsetAddressWithGateway",
                              FixedAdapter("1", "eth0", "0.0.0.0", "255.0.0.0", "10.0.0.254"), false},
                      ArmCase{"DhcpLeased", DhcpAdapter("1", "eth0", "192.0.2.100", "192.0.2.1"), false}),
    [](const auto& info) { return std::string(info.param.what); });

const AdapterGroup kWired = FixedAdapter("1", "eth0", "192.0.2.10", "255.255.255.0", "192.0.2.1");
// The only one of the three without a gateway, so showing it is what arms the retry in the tests
// below.
const AdapterGroup kHostOnly = FixedAdapter("2", "vnet0", "10.10.0.1", "255.255.255.0", "");
const AdapterGroup kWireless = FixedAdapter("3", "wlan0", "198.51.100.23", "255.255.255.0", "198.51.100.1");

TEST_F(IpConfigTest, RetryReReadsTheListOnceAndKeepsTheChosenEntry) {
    CIPConfig& page = OpenPage(AdapterAnswer({kWired, kHostOnly, kWireless}));
    // Choosing an entry asks for the details of that adapter, so the three answers must be queued
    // before the choice; the list itself is not asked for again.
    QueueDisplay();
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 1));
    ASSERT_TRUE(RetryArmed(page));
    // Drops the queries of the choice, so that whatever is recorded from here on was sent by the
    // timer.
    TakeRecords();

    // The gateway came meanwhile.
    QueueRefresh(AdapterAnswer({kWired, With(kHostOnly, "Gateway", "10.10.0.254"), kWireless}));
    // The retry is due at 4000: nothing may go out after 3999, and the one further step sets it
    // off.
    m_windows.Advance(3999);
    EXPECT_TRUE(TakeRecords().empty());
    m_windows.Advance(1);
    const auto records = TakeRecords();
    EXPECT_THAT(Names(records), ElementsAre("GETADAPTERCONFIGINFO", "GETDNSINFO", "GETDHCPINFO", "GETCONNINFO"));
    // Record 2 is GETDHCPINFO. Its parameter names vnet0, so the details were asked for the chosen
    // adapter and not for the first in the list.
    EXPECT_EQ(ToUtf8(records[2].ParamText), "SZ**vnet0");
    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).curSel, 1);
    EXPECT_EQ(Text(IDC_IPCONFIG_GATEWAY), "10.10.0.254");
    EXPECT_FALSE(RetryArmed(page));
}

TEST_F(IpConfigTest, RetryWithFewerAdaptersDropsTheVanishedOnesAndFallsBackToTheFirst) {
    CIPConfig& page = OpenPage(AdapterAnswer({kWired, kWireless, kHostOnly}));
    QueueDisplay();
    // The adapter without a gateway is last here, at index 2, a position the shorter list below no
    // longer has.
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 2));
    ASSERT_TRUE(RetryArmed(page));

    QueueRefresh(AdapterAnswer({kWireless}));
    m_windows.Advance(4000);
    EXPECT_THAT(Entries(Control(IDC_IPCONFIG_ADAPTER_LIST)), ElementsAre("wlan0 adapter"));
    EXPECT_EQ(Control(IDC_IPCONFIG_ADAPTER_LIST).curSel, 0);
    EXPECT_EQ(Text(IDC_IPCONFIG_IP_ADDRESS), "198.51.100.23");
}

TEST_F(IpConfigTest, RetryStaysArmedWhileTheAdapterLacksItsGateway) {
    CIPConfig& page = OpenPage(AdapterAnswer({kHostOnly}));
    // The first round shows that a refresh without a gateway arms the retry again, the second that
    // the retry armed this way fires as well.
    for (int round = 0; round < 2; ++round) {
        QueueRefresh(AdapterAnswer({kHostOnly}));
        m_windows.Advance(4000);
        EXPECT_THAT(Names(TakeRecords()), ElementsAre("GETADAPTERCONFIGINFO", "GETDNSINFO", "GETDHCPINFO", "GETCONNINFO"));
        EXPECT_TRUE(RetryArmed(page));
    }
}

// A refresh rewrites the address fields: in edit mode it would throw away what was typed.
TEST_F(IpConfigTest, RetryInEditModeOnlyStopsAndLeavingEditModeArmsItAgain) {
    CIPConfig& page = OpenPage(AdapterAnswer({kHostOnly}));
    EnterEditMode();
    // Modify stops the retry; choosing the adapter again in edit mode re-arms it.
    EXPECT_FALSE(RetryArmed(page));
    QueueDisplay();
    ASSERT_TRUE(afx::input::ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, 0));
    ASSERT_TRUE(RetryArmed(page));
    TypeAddress(IDC_IPCONFIG_GATEWAY, 10, 10, 0, 254);
    TakeRecords();

    m_windows.Advance(4000);
    // The expired timer sent no query at all, and the typed gateway is still in its field.
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_FALSE(RetryArmed(page));
    EXPECT_EQ(Text(IDC_IPCONFIG_GATEWAY), "10.10.0.254");

    // Cancel shows the adapter from the service's data again. The gateway is empty there, so the
    // typed one goes and the retry is armed once more.
    QueueDisplay();
    ASSERT_TRUE(afx::input::Click(page, IDCANCEL));
    EXPECT_TRUE(RetryArmed(page));
    EXPECT_EQ(Text(IDC_IPCONFIG_GATEWAY), "");
}

}  // namespace
