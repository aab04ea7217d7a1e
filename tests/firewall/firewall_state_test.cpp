// The page's start and its General group: the state read back, the radios, OK and Cancel.
#include "firewall_fixture.h"

namespace {

// A string table ahead of the module's own in the resource chain, each text its own ID, so that
// every caption shows where it came from.
class NumberedStrings {
public:
    // Builds the whole table as XML text, wraps it in a one-file resource set and registers that
    // as an extension module, so lookups reach it before the module's own strings. It must exist
    // before the page is created, because the page takes its captions while it starts.
    NumberedStrings() {
        m_xml = "<strings>";
        for (int id = IDS_FIRST; id <= static_cast<int>(IDS_LAST); ++id)
            m_xml += "<string id=\"" + std::to_string(id) + "\">" + std::to_string(id) + "</string>";
        m_xml += "</strings>";
        // The resource file borrows the bytes of m_xml and does not copy them here, so the text
        // has to be finished first: a later append could move the buffer and leave this pointer
        // dangling.
        m_file = {"strings.xml", reinterpret_cast<const unsigned char*>(m_xml.data()), m_xml.size()};
        AfxInitExtensionModule(m_module, &m_set);
        new CDynLinkLibrary(m_module);  // owned by the chain
    }
    // A destructor body runs before the members are destroyed, so the module is terminated while
    // the XML text and resource set it refers to still exist.
    ~NumberedStrings() { AfxTermExtensionModule(m_module); }

private:
    std::string m_xml;
    afx::ResourceFile m_file{};
    // Points at m_file in the same object, which ties the set to this object's address: a copy
    // would go on pointing into the first one.
    const afx::ResourceSet m_set{&m_file, 1};
    AFX_EXTENSION_MODULE m_module;
};

using FirewallStartTest = FirewallPageTest;
using GeneralGroupTest = FirewallPageTest;

TEST_F(FirewallStartTest, CaptionsListAndFirstCommandsComeFromInitDialog) {
    // Declared ahead of Show so that the start finds the numbered texts, and kept to the end of
    // the test by its scope.
    NumberedStrings strings;
    Show("1");
    // Control ID against the text expected in it, where a number is the ID of the string used. Two
    // controls may share a string: IDOK and 13046 both show 13276, IDCANCEL and 13047 both show
    // 13277. The last entry is no number, so its text does not come from this table.
    const std::pair<int, const char*> captions[] = {
        {13024, "13264"}, {13007, "13266"}, {13022, "13267"}, {13008, "13268"}, {13023, "13269"},
        {13025, "13270"}, {13026, "13271"}, {13027, "13272"}, {13028, "13273"}, {13013, "13274"},
        {13014, "13275"}, {IDOK, "13276"}, {IDCANCEL, "13277"}, {13012, "13278"}, {13046, "13276"},
        {13047, "13277"}, {13010, "13279"}, {13011, "13280"}, {13017, "13281"},
        {13021, "13234"},  // the state text of the first refresh replaces 13265
        {13055, "Windows防火墙设置"},
    };
    for (const auto& [id, text] : captions) EXPECT_EQ(Text(id), text) << "control " << id;

    ExpectHeadingFont(IDC_FIREWALL_HEADING);

    // 353 dialog units are 613 client pixels here: (613 - 50) / 2 for name and detail.
    const afx::Control& list = List();
    // Fatal on a mismatch, since the checks below index three columns.
    ASSERT_EQ(list.columns.size(), 3u);
    EXPECT_EQ(ToUtf8(list.columns[0].title), "13231");
    EXPECT_EQ(ToUtf8(list.columns[1].title), "13232");
    EXPECT_EQ(ToUtf8(list.columns[2].title), "13233");
    // Integer division drops the half: 563 / 2 gives 281.
    EXPECT_EQ(list.columns[0].width, 281);
    EXPECT_EQ(list.columns[1].width, 281);
    EXPECT_EQ(list.columns[2].width, 36);
    // Masked, so style bits beyond the required ones do not fail the test.
    EXPECT_EQ(list.extendedStyle & 0x40027u, 0x40027u);
    ASSERT_NE(list.smallImages, nullptr);
    EXPECT_EQ(list.smallImages->Width(), 14);
    EXPECT_EQ(list.smallImages->Height(), 14);
}

// Queues its answers by hand and does not use Show, which would drop the very records this test
// reads.
TEST_F(FirewallStartTest, StartReadsTheStateThenTheExceptions) {
    Answer("WINDOWSFIREWALLISON", "1");
    Answer("WINDOWSFIREWALLGETEXCEPTION", kTwoProgramsOnePort);
    ShowPage<CFireWallPage>();
    const std::vector<CommandRecord> records = TakeRecords();
    // The comparison covers order and number: an extra query, or the exceptions asked for before
    // the state, fails here.
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLISON", "WINDOWSFIREWALLGETEXCEPTION"}));
    ExpectConvention(records[0], "13012000", "WINDOWSFIREWALLISON", "");
    ExpectConvention(records[1], "13012900", "WINDOWSFIREWALLGETEXCEPTION", "");
    EXPECT_EQ(ToUtf8(records[0].ParamText), "");
    EXPECT_EQ(ToUtf8(records[1].ParamText), "");
}

// One raw answer to the state query and what the page makes of it.
struct StateCase {
    std::string answer;
    bool on;
    bool traced;  // an error text: written to the debugger output as it is
};

// Found by GoogleTest through argument lookup, so a failing case is reported by its answer text
// and not as raw bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << "answer \"" << c.answer << "\""; }

class StateAnswerTest : public FirewallPageTest, public ::testing::WithParamInterface<StateCase> {};

// The answer to the exception list is queued too, because the start sends both commands. Both
// buttons end up disabled whatever the state, as a refresh leaves nothing to apply or cancel.
TEST_P(StateAnswerTest, ShowsOnOrOffAndSettlesTheGroup) {
    const StateCase& c = GetParam();
    Answer("WINDOWSFIREWALLISON", c.answer);
    QueueReload();
    ShowPage<CFireWallPage>();
    EXPECT_EQ(Control(IDC_FIREWALL_STATUS_ICON).picture->source, c.on ? "icon 13042" : "icon 13043");
    EXPECT_EQ(Text(IDC_FIREWALL_STATUS_TEXT),
              c.on ? "Windows 防火墙 正在帮助保护你的电脑" : "你的电脑未受保护: 启用 Windows 防火墙");
    EXPECT_EQ(Checked(IDC_FIREWALL_ENABLE), c.on);
    EXPECT_EQ(Checked(IDC_FIREWALL_DISABLE), !c.on);
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_FALSE(Enabled(IDCANCEL));
    EXPECT_EQ(TakeAnswerOutput(), c.traced ? std::vector<std::string>{c.answer} : std::vector<std::string>{});
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

// In these cases a one-character answer is read as a digit: "1" and "7" mean on, while "0", an
// empty answer and "x" mean off without a trace. A longer answer is treated as an error text, so
// "10" shows as off and is traced even though it is a number.
INSTANTIATE_TEST_SUITE_P(Answers, StateAnswerTest,
                         ::testing::Values(StateCase{"1", true, false}, StateCase{"7", true, false},
                                           StateCase{"0", false, false}, StateCase{"", false, false},
                                           StateCase{"x", false, false}, StateCase{"10", false, true},
                                           StateCase{"firewall service not running", false, true}));

// Clicking the radio that is already checked is no change and leaves both buttons disabled.
TEST_F(GeneralGroupTest, OnlyAChangedRadioOpensOkAndCancel) {
    CFireWallPage& page = Show("1");
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_ENABLE));
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_FALSE(Enabled(IDCANCEL));

    // The pair of clicks ends on the radio the page started with, yet the buttons stay open: a
    // change counts as such and is not compared with the state last read.
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_DISABLE));
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_ENABLE));
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_TRUE(Enabled(IDCANCEL));
    EXPECT_TRUE(TakeRecords().empty());

    // The firewall is on already; the checked radio's command goes out all the same.
    Answer("WINDOWSFIREWALLISON", "1");
    ASSERT_TRUE(afx::input::Click(page, IDOK));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLENABLE", "WINDOWSFIREWALLISON"}));
    ExpectConvention(records[0], "13012100", "WINDOWSFIREWALLENABLE", "");
    EXPECT_EQ(ToUtf8(records[0].ParamText), "");
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_FALSE(Enabled(IDCANCEL));
}

// The command's answer does not decide what is shown. Here it is an error text, which goes to the
// debugger output without a message box, and the "1" read back afterwards puts the radio back on
// enable.
TEST_F(GeneralGroupTest, OkSendsDisableAndShowsTheStateReadBack) {
    CFireWallPage& page = Show("1");
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_DISABLE));
    Answer("WINDOWSFIREWALLDISABLE", "access denied");
    Answer("WINDOWSFIREWALLISON", "1");
    ASSERT_TRUE(afx::input::Click(page, IDOK));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLDISABLE", "WINDOWSFIREWALLISON"}));
    ExpectConvention(records[0], "13012200", "WINDOWSFIREWALLDISABLE", "");
    EXPECT_EQ(TakeAnswerOutput(), std::vector<std::string>{"access denied"});
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_TRUE(Checked(IDC_FIREWALL_ENABLE));
    EXPECT_EQ(Control(IDC_FIREWALL_STATUS_ICON).picture->source, "icon 13042");
}

// Cancel sends no enable or disable command; it only asks for the state again, and that answer
// overrides the radio the user picked.
TEST_F(GeneralGroupTest, CancelGoesBackToTheRealState) {
    CFireWallPage& page = Show("0");
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_ENABLE));
    Answer("WINDOWSFIREWALLISON", "0");
    ASSERT_TRUE(afx::input::Click(page, IDCANCEL));
    EXPECT_EQ(Names(TakeRecords()), std::vector<std::string>{"WINDOWSFIREWALLISON"});
    EXPECT_TRUE(Checked(IDC_FIREWALL_DISABLE));
    EXPECT_FALSE(Checked(IDC_FIREWALL_ENABLE));
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_FALSE(Enabled(IDCANCEL));
}

TEST_F(GeneralGroupTest, ARefreshReplacesEntryTextNotYetRead) {
    CFireWallPage& page = Show("1");
    // Needed only to open Cancel, which stays disabled until a radio changes; Cancel is the way
    // this test triggers a refresh.
    ASSERT_TRUE(afx::input::Click(page, IDC_FIREWALL_DISABLE));
    ASSERT_TRUE(afx::input::TypeText(page, IDC_FIREWALL_PROGRAM_PATH, _T("/opt/typed")));
    ASSERT_TRUE(afx::input::TypeText(page, IDC_FIREWALL_PORT_NAME, _T("typed name")));
    Answer("WINDOWSFIREWALLISON", "1");
    ASSERT_TRUE(afx::input::Click(page, IDCANCEL));
    // The typed texts had not been taken over by the page, so the refresh writes its own empty
    // values over them.
    EXPECT_EQ(Text(IDC_FIREWALL_PROGRAM_PATH), "");
    EXPECT_EQ(Text(IDC_FIREWALL_PORT_NAME), "");
}

}  // namespace
