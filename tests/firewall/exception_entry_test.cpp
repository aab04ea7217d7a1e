// Adding program and port exceptions from the entry lines, and deleting the selected ones.
#include "firewall_fixture.h"

namespace {

using namespace afx::input;
using ExceptionEntryTest = FirewallPageTest;

// Builds an answer with count enabled programs of unlimited scope. The number in each path equals
// its row, so a command naming /opt/example/app1 shows that row 1 was taken; Apps(6) fills rows 0
// to 5.
std::string Apps(int count) {
    std::string apps;
    for (int i = 0; i < count; ++i)
        apps += "<Path>/opt/example/app" + std::to_string(i) + "</Path><Scope>*</Scope><Action>Enabled</Action><Name>app" +
                std::to_string(i) + "</Name>";
    return "<Exceptions><Apps>" + apps + "</Apps></Exceptions>";
}

// Precondition: at least one dialog has been shown, since back() on an empty list is undefined.
const headless::ShownDialog& LastDialog(const headless::HeadlessWindowSystem& windows) { return windows.Shown().back(); }

// Accepting the file dialog refreshes the entry fields from what the page has stored, not just the
// path. Cancelling leaves the typed path as it was.
TEST_F(ExceptionEntryTest, BrowseCancelKeepsThePathAndOkWritesEveryStoredFieldBack) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PROGRAM_PATH, _T("/opt/typed")));
    ExpectFileDialog(IDCANCEL);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_BROWSE));
    EXPECT_EQ(Text(IDC_FIREWALL_PROGRAM_PATH), "/opt/typed");

    // This name is typed but never stored, so the refresh after OK overwrites it with the stored
    // empty text. That is how the test tells a full write-back from one that sets the path alone.
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NAME, _T("typed name")));
    ExpectFileDialog(IDOK, "/opt/tools/bin/scanner");
    ASSERT_TRUE(Click(page, IDC_FIREWALL_BROWSE));
    EXPECT_EQ(Text(IDC_FIREWALL_PROGRAM_PATH), "/opt/tools/bin/scanner");
    EXPECT_EQ(Text(IDC_FIREWALL_PORT_NAME), "");
    EXPECT_TRUE(TakeRecords().empty());
}

// One typed path and what it should lead to. When addsRow is false the test returns before it
// looks at name and icon, so they stay empty.
struct AddProgramCase {
    std::string path;
    bool addsRow;
    std::string name, icon;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AddProgramCase. A failing case is then printed as its path.
void PrintTo(const AddProgramCase& c, std::ostream* out) { *out << c.path; }

class AddProgramTest : public FirewallPageTest, public ::testing::WithParamInterface<AddProgramCase> {};

// The command goes out for every path here, but a row follows only when the path holds a slash or
// backslash to cut a name from.
TEST_P(AddProgramTest, SendsThePathAndShowsTheNewRowWithoutReloading) {
    const AddProgramCase& c = GetParam();
    CFireWallPage& page = Show();
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PROGRAM_PATH, FromUtf8(c.path)));
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PROGRAM));
    const std::vector<CommandRecord> records = TakeRecords();
    // Exactly one record also proves that no WINDOWSFIREWALLGETEXCEPTION followed: the page
    // appends the row itself.
    ASSERT_EQ(records.size(), 1u);
    ExpectConvention(records[0], "13012300", "WINDOWSFIREWALLAPPADD", "SZ");
    EXPECT_EQ(ToUtf8(records[0].ParamText), "SZ**" + c.path);
    EXPECT_EQ(Text(IDC_FIREWALL_PROGRAM_PATH), c.path);
    // "netcat" has no separator: it is sent, yet the list keeps its three rows and three images.
    if (!c.addsRow) {
        EXPECT_EQ(RowCount(), 3);
        EXPECT_EQ(List().smallImages->GetImageCount(), 3);
        return;
    }
    ASSERT_EQ(RowCount(), 4);
    // The 0 marks a program, where a port row has 1; the 3 after it follows the row's position.
    EXPECT_EQ(Row(3), (RowView{c.name, c.path, "任意", true, 0, 3, c.icon}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(Page().Dialog()->FocusId(), kListId);
    // The new row arrives checked, but that is no unsent click, so OK stays disabled.
    EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
}

// The name is whatever follows the last separator of either kind, so "/opt/tools\mixed/nc" gives
// "nc". Paths starting with two slashes or two backslashes get icon 13045, the others 13040.
INSTANTIATE_TEST_SUITE_P(
    Paths, AddProgramTest,
    ::testing::Values(AddProgramCase{"/opt/tools/netcat", true, "netcat", "icon 13040"},
                      AddProgramCase{"C:\\Tools\\nc.exe", true, "nc.exe", "icon 13040"},
                      AddProgramCase{"/opt/tools\\mixed/nc", true, "nc", "icon 13040"},
                      AddProgramCase{"//server/share/nc", true, "nc", "icon 13045"},
                      AddProgramCase{"\\\\server\\share\\nc.exe", true, "nc.exe", "icon 13045"},
                      AddProgramCase{"netcat", false, "", ""}));

// An empty path is refused before any command is built, while a failed command is known only from
// its answer.
TEST_F(ExceptionEntryTest, AddProgramRefusesAnEmptyPathAndReportsAFailedCommand) {
    CFireWallPage& page = Show();
    ExpectMessageBox(IDOK);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PROGRAM));
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"请输入要添加的程序路径！"});
    EXPECT_TRUE(TakeRecords().empty());

    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PROGRAM_PATH, _T("/opt/example/browser")));
    // Any text in the answer to this command means failure: it is traced, the failure box follows
    // and no row is added.
    Answer("WINDOWSFIREWALLAPPADD", "already there");
    ExpectMessageBox(IDOK);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PROGRAM));
    EXPECT_EQ(TakeAnswerOutput(), std::vector<std::string>{"already there"});
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"添加防火墙程序例外项过程出错，添加失败！"});
    EXPECT_EQ(RowCount(), 3);
}

// "%%" separates the items of a parameter. Sent as typed, this path would read as two items,
// "/opt/a" and "/opt/b", so the page traces one line and reports the usual failure instead of
// sending.
TEST_F(ExceptionEntryTest, APathHoldingTheItemSeparatorIsNotSent) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PROGRAM_PATH, _T("/opt/a%%SZ**/opt/b")));
    ExpectMessageBox(IDOK);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PROGRAM));
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_EQ(TakeAnswerOutput().size(), 1u);
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"添加防火墙程序例外项过程出错，添加失败！"});
    EXPECT_EQ(RowCount(), 3);
}

// The row added last is the one selected and focused, so Delete takes what the person sees chosen.
TEST_F(ExceptionEntryTest, AnAdditionSelectsOnlyTheNewRowAndDeleteTakesIt) {
    CFireWallPage& page = Show("1", Apps(6));
    ASSERT_TRUE(ClickRowText(page, kListId, 1));
    for (const char16_t* path : {u"/opt/new/one", u"/opt/new/two"}) {
        ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PROGRAM_PATH, path));
        ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PROGRAM));
    }
    ASSERT_EQ(RowCount(), 8);
    EXPECT_EQ(Row(6), (RowView{"one", "/opt/new/one", "任意", true, 0, 6, "icon 13040"}));
    EXPECT_EQ(Row(7), (RowView{"two", "/opt/new/two", "任意", true, 0, 7, "icon 13040"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{7});
    EXPECT_EQ(List().focusedRow, 7);
    EXPECT_EQ(List().topRow, 2) << "six rows fit; the last one added is scrolled into view";
    TakeRecords();

    ExpectMessageBox(IDOK);
    QueueReload(Apps(6));
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    EXPECT_EQ(ToUtf8(LastDialog(m_windows).text), "确定要删除选中的例外程序 \"/opt/new/two\" ？");
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLAPPREMOVE", "WINDOWSFIREWALLGETEXCEPTION"}));
    EXPECT_EQ(ToUtf8(records[0].ParamText), "SZ**/opt/new/two");
}

// A program, then a port: the port alone is selected.
TEST_F(ExceptionEntryTest, APortAddedAfterAProgramIsTheOnlySelectedRow) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PROGRAM_PATH, _T("/opt/new/tool")));
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PROGRAM));
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NAME, _T("Web")));
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NUMBER, _T("8080")));
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PORT));
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    TakeRecords();

    ExpectMessageBox(IDOK);
    QueueReload();
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(ToUtf8(records[0].ParamText), "DW**8080%%SZ**TCP");
}

// The check runs when the field loses the focus. It looks at characters only: leading zeros and an
// empty field pass, while a sign, a blank, a letter or a full-width digit is refused.
TEST_F(ExceptionEntryTest, PortNumbersHoldDigitsOnly) {
    struct Case { const char16_t* typed; bool refused; };
    const Case cases[] = {{u"8O", true}, {u"0080", false}, {u"", false}, {u"-1", true}, {u"８０", true}, {u"80 ", true}};
    CFireWallPage& page = Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(CString(c.typed)));
        ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NUMBER, c.typed));
        if (c.refused) ExpectMessageBox(IDOK);
        ASSERT_TRUE(LeaveField(page, IDC_FIREWALL_PORT_NUMBER));
        EXPECT_EQ(TakeMessageBoxes(), c.refused ? std::vector<std::string>{"端口号处输入了不接受的字符：只能在该处输入数字！"}
                                                : std::vector<std::string>{});
        // A refusal clears the whole field: "8O" becomes "", not "8". Accepted text stays as
        // typed, so "0080" keeps its zeros.
        EXPECT_EQ(Text(IDC_FIREWALL_PORT_NUMBER), c.refused ? "" : ToUtf8(CString(c.typed)));
    }
    EXPECT_TRUE(TakeRecords().empty());
}

TEST_F(ExceptionEntryTest, AddPortSendsTheNumberAsTypedWithTheChosenProtocol) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NAME, _T("Web <alt>")));
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NUMBER, _T("0080")));
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PORT));
    ASSERT_TRUE(Click(page, IDC_FIREWALL_UDP));
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PORT));

    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(records.size(), 2u);
    ExpectConvention(records[0], "13012600", "WINDOWSFIREWALLPORTADD", "SZ");
    EXPECT_EQ(Flatten(records[0].ParamText), "PortInfo(PortNum=0080,IPProtocol=TCP,Name=Web <alt>)");
    EXPECT_EQ(Flatten(records[1].ParamText), "PortInfo(PortNum=0080,IPProtocol=UDP,Name=Web <alt>)");
    ASSERT_EQ(RowCount(), 5);
    EXPECT_EQ(Row(3), (RowView{"Web <alt>", "0080 (TCP)", "任意", true, 1, 3, "icon 13044"}));
    EXPECT_EQ(Row(4), (RowView{"Web <alt>", "0080 (UDP)", "任意", true, 1, 4, "icon 13044"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});
    EXPECT_EQ(Text(IDC_FIREWALL_PORT_NAME), "Web <alt>");
    EXPECT_EQ(Text(IDC_FIREWALL_PORT_NUMBER), "0080");
}

// Name and number are both required, and leaving out either one gives the same message.
TEST_F(ExceptionEntryTest, AddPortNeedsNameAndNumberAndReportsAFailedCommand) {
    CFireWallPage& page = Show();
    for (const auto& [name, number] : {std::pair{u"Web", u""}, std::pair{u"", u"80"}}) {
        ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NAME, name));
        ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NUMBER, number));
        ExpectMessageBox(IDOK);
        ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PORT));
        EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"请把要添加的端口信息输入完整！"});
    }
    EXPECT_TRUE(TakeRecords().empty());

    // The last pass of the loop left "80" in the number field, so the name alone completes the
    // entry. With the two pairs swapped, the number would be empty here and no command would go
    // out.
    ASSERT_TRUE(TypeText(page, IDC_FIREWALL_PORT_NAME, _T("Web")));
    Answer("WINDOWSFIREWALLPORTADD", "port taken");
    ExpectMessageBox(IDOK);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_ADD_PORT));
    EXPECT_EQ(TakeAnswerOutput(), std::vector<std::string>{"port taken"});
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"添加防火墙端口例外项过程出错，添加失败！"});
    EXPECT_EQ(RowCount(), 3);
}

// The order is question, remove command, then a fresh query for the list.
TEST_F(ExceptionEntryTest, DeletingAProgramAsksFirstThenRemovesItAndReloads) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(ClickRowText(page, kListId, 0));
    ExpectMessageBox(IDOK);
    // The answer is empty although three rows were shown. Zero rows afterwards prove that the list
    // was refilled from it, as taking out just the deleted row would leave two.
    QueueReload("<Exceptions/>");
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    const headless::ShownDialog& question = LastDialog(m_windows);
    // The question quotes the row's detail, here the path, and not its name "Browser".
    EXPECT_EQ(ToUtf8(question.text), "确定要删除选中的例外程序 \"/opt/example/browser\" ？");
    EXPECT_EQ(ToUtf8(question.caption), "注意！");
    EXPECT_EQ(question.type, 0x131u);
    EXPECT_TRUE(question.pageOwned);
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLAPPREMOVE", "WINDOWSFIREWALLGETEXCEPTION"}));
    ExpectConvention(records[0], "13012400", "WINDOWSFIREWALLAPPREMOVE", "SZ");
    EXPECT_EQ(ToUtf8(records[0].ParamText), "SZ**/opt/example/browser");
    EXPECT_EQ(RowCount(), 0);
}

// The path holds "%s", "%d" and "%%" to show that the question is not run through a format string:
// all of them must appear unchanged.
TEST_F(ExceptionEntryTest, TheQuestionShowsTheDetailAsItIsAndCancelSendsNothing) {
    const std::string exceptions =
        "<Exceptions><Apps><Path>/opt/100%s%d%%</Path><Scope>*</Scope><Action/><Name>n</Name></Apps></Exceptions>";
    CFireWallPage& page = Show("1", exceptions);
    ASSERT_TRUE(ClickRowText(page, kListId, 0));
    ExpectMessageBox(IDCANCEL);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    EXPECT_EQ(ToUtf8(LastDialog(m_windows).text), "确定要删除选中的例外程序 \"/opt/100%s%d%%\" ？");
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_EQ(RowCount(), 1);

    // Confirmed, the path still cannot go out: its "%%" would split it into other items.
    ExpectMessageBox(IDOK);
    // The first expected box answers the question, this one the failure report.
    ExpectMessageBox(IDOK);
    QueueReload(exceptions);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    // The remove command was held back, yet the list is still queried again, so a reload follows a
    // failure too.
    EXPECT_EQ(Names(TakeRecords()), std::vector<std::string>{"WINDOWSFIREWALLGETEXCEPTION"});
    EXPECT_EQ(TakeAnswerOutput().size(), 1u);
    EXPECT_EQ(LastDialog(m_windows).text, CString(_T("删除防火墙例外项过程出错，删除失败！")));
    EXPECT_EQ(RowCount(), 1);
}

// The page keeps no separate number and protocol for this: it splits the detail text. "443 (UDP)"
// becomes a DW item 443 and an SZ item UDP, joined by "%%". A detail without a parenthesis gives
// an empty parameter.
TEST_F(ExceptionEntryTest, DeletingAPortSendsNumberAndProtocolFromItsDetail) {
    struct Case { const char16_t* detail; const char* question; const char* param; };
    const Case cases[] = {
        {u"443 (UDP)", "确定要删除选中的例外端口 443 (UDP) ？", "DW**443%%SZ**UDP"},
        {u"443", "确定要删除选中的例外端口 443 ？", ""},
    };
    CFireWallPage& page = Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        // Only the first shape comes from an answer; the second is written into the list.
        List().rows[2].cells[1] = c.detail;
        ASSERT_TRUE(ClickRowText(page, kListId, 2));
        ExpectMessageBox(IDOK);
        // The reload brings back the usual rows, so the next pass finds row 2 to overwrite again.
        QueueReload();
        ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
        EXPECT_EQ(ToUtf8(LastDialog(m_windows).text), c.question);
        const std::vector<CommandRecord> records = TakeRecords();
        ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLPORTREMOVE", "WINDOWSFIREWALLGETEXCEPTION"}));
        ExpectConvention(records[0], "13012700", "WINDOWSFIREWALLPORTREMOVE", "DWSZ");
        EXPECT_EQ(ToUtf8(records[0].ParamText), c.param);
    }
}

// The hint replaces the question here, so the one expected box is enough.
TEST_F(ExceptionEntryTest, DeleteWithoutASelectionSendsNothing) {
    CFireWallPage& page = Show();
    ExpectMessageBox(IDOK);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"请选择要删除的例外项！"});
    EXPECT_TRUE(TakeRecords().empty());
}

// The Delete key on the list does what the button does; other keys do nothing.
TEST_F(ExceptionEntryTest, TheDeleteKeyOnTheListDeletesLikeTheButton) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(PressKeyOnList(page, kListId, 'X'));
    ExpectMessageBox(IDOK);
    ASSERT_TRUE(PressKeyOnList(page, kListId, VK_DELETE));
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"请选择要删除的例外项！"}) << "nothing selected yet";

    ASSERT_TRUE(ClickRowText(page, kListId, 2));
    ASSERT_TRUE(PressKeyOnList(page, kListId, 'X'));
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_TRUE(TakeRecords().empty());

    ExpectMessageBox(IDOK);
    QueueReload();
    ASSERT_TRUE(PressKeyOnList(page, kListId, VK_DELETE));
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"确定要删除选中的例外端口 443 (UDP) ？"});
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLPORTREMOVE", "WINDOWSFIREWALLGETEXCEPTION"}));
    EXPECT_EQ(ToUtf8(records[0].ParamText), "DW**443%%SZ**UDP");
}

// Several rows chosen: one question names how many, every row is sent, one reload follows; a row
// the firewall refuses does not keep the others.
TEST_F(ExceptionEntryTest, DeletingSeveralRowsAsksOnceAndSendsEach) {
    CFireWallPage& page = Show();
    ASSERT_TRUE(ClickRowText(page, kListId, 0));
    ASSERT_TRUE(ClickRowText(page, kListId, 2, true));
    ExpectMessageBox(IDCANCEL);
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    const headless::ShownDialog& question = LastDialog(m_windows);
    EXPECT_EQ(ToUtf8(question.text), "确定要删除选中的 2 个例外项？");
    EXPECT_EQ(ToUtf8(question.caption), "注意！");
    EXPECT_EQ(question.type, 0x131u);
    EXPECT_TRUE(TakeRecords().empty());
    TakeMessageBoxes();

    Answer("WINDOWSFIREWALLAPPREMOVE", "in use");
    ExpectMessageBox(IDOK);
    ExpectMessageBox(IDOK);
    QueueReload("<Exceptions/>");
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_EQ(Names(records), (std::vector<std::string>{"WINDOWSFIREWALLAPPREMOVE", "WINDOWSFIREWALLPORTREMOVE",
                                                        "WINDOWSFIREWALLGETEXCEPTION"}));
    EXPECT_EQ(ToUtf8(records[0].ParamText), "SZ**/opt/example/browser");
    EXPECT_EQ(ToUtf8(records[1].ParamText), "DW**443%%SZ**UDP");
    EXPECT_EQ(TakeAnswerOutput(), std::vector<std::string>{"in use"});
    EXPECT_EQ(TakeMessageBoxes(), (std::vector<std::string>{"确定要删除选中的 2 个例外项？", "删除防火墙例外项过程出错，删除失败！"}));
    EXPECT_EQ(RowCount(), 0);
}

// Every delete ends in a reload, which replaces the check boxes with the firewall's states and
// forgets clicks that OK has not sent. An empty answer is success, "still in use" a failure.
TEST_F(ExceptionEntryTest, DeleteDropsUnsentClicksWhetherItWorksOrNot) {
    CFireWallPage& page = Show();
    for (const char* answer : {"", "still in use"}) {
        SCOPED_TRACE(answer);
        // Row 1 starts unchecked, so this click leaves an unsent change. The next click selects
        // row 0, which is the one deleted.
        ASSERT_TRUE(ClickRowCheckBox(page, kListId, 1));
        ASSERT_TRUE(ClickRowText(page, kListId, 0));
        ASSERT_TRUE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
        Answer("WINDOWSFIREWALLAPPREMOVE", answer);
        ExpectMessageBox(IDOK);
        // Only a failure brings a second box after the question.
        if (*answer) ExpectMessageBox(IDOK);
        QueueReload();
        ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
        EXPECT_EQ(Names(TakeRecords()),
                  (std::vector<std::string>{"WINDOWSFIREWALLAPPREMOVE", "WINDOWSFIREWALLGETEXCEPTION"}));
        EXPECT_EQ(TakeAnswerOutput(), *answer ? std::vector<std::string>{answer} : std::vector<std::string>{});
        std::vector<std::string> boxes{"确定要删除选中的例外程序 \"/opt/example/browser\" ？"};
        if (*answer) boxes.push_back("删除防火墙例外项过程出错，删除失败！");
        EXPECT_EQ(TakeMessageBoxes(), boxes);
        EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_OK));
        EXPECT_FALSE(Enabled(IDC_FIREWALL_EXCEPTIONS_CANCEL));
        EXPECT_FALSE(Row(1).checked) << "the firewall's state again";
        EXPECT_EQ(RowCount(), 3);
    }
}

}  // namespace

namespace {

using namespace afx::input;

// The keyboard moves the selection, so Delete takes the row the person moved to.
TEST_F(ExceptionEntryTest, KeysMoveAndExtendTheSelectionAndDeleteTakesTheKeyedRow) {
    // The steps run on one page and each starts from the selection the one before left, so their
    // order matters.
    CFireWallPage& page = Show("1", Apps(6));
    ASSERT_TRUE(ClickRowText(page, kListId, 1));
    // With Shift the selection runs from a fixed anchor to the focused row: Down, then End,
    // stretch it from row 2 to row 5. A key without Shift starts from the focused row, so Up goes
    // from 5 to 4. Paging moves by rowsPerPage and stops at the ends: from 4 up to 1, then to 0
    // rather than -2. Keys that don't page pass 0.
    const struct {
        ListKey key;
        bool extend;
        int rowsPerPage;
        std::vector<int> selected;
    } steps[] = {
        {ListKey::Down, false, 0, {2}},         {ListKey::Down, true, 0, {2, 3}},
        {ListKey::End, true, 0, {2, 3, 4, 5}},  {ListKey::Up, false, 0, {4}},
        {ListKey::PageUp, false, 3, {1}},       {ListKey::PageUp, false, 3, {0}},  // stops at the top
        {ListKey::Up, false, 0, {0}},           {ListKey::PageDown, true, 2, {0, 1, 2}},
        {ListKey::SelectAll, false, 0, {0, 1, 2, 3, 4, 5}}, {ListKey::Home, false, 0, {0}},
        {ListKey::End, false, 0, {5}},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(PressListKey(page, kListId, step.key, step.extend, step.rowsPerPage));
        EXPECT_EQ(SelectedRows(), step.selected) << "after key " << static_cast<int>(step.key) << (step.extend ? " with Shift" : "");
    }
    EXPECT_EQ(List().focusedRow, 5);
    EXPECT_EQ(List().shownRow, 5) << "the focused row comes into view";
    EXPECT_TRUE(TakeRecords().empty()) << "moving sends nothing";

    ExpectMessageBox(IDOK);
    QueueReload("<Exceptions/>");
    ASSERT_TRUE(Click(page, IDC_FIREWALL_DELETE));
    const std::vector<CommandRecord> records = TakeRecords();
    ASSERT_FALSE(records.empty());
    // End left row 5 as the only selected row, so its path goes out and not that of row 1, which
    // was clicked at the start.
    EXPECT_EQ(ToUtf8(records[0].ParamText), "SZ**/opt/example/app5");
}

// A view that shows the rows in another order moves along its own order.
TEST_F(ExceptionEntryTest, KeysFollowTheOrderAViewShowsTheRowsIn) {
    // The selection is still kept as row indexes; the view's order only decides which row comes
    // next.
    CFireWallPage& page = Show("1", Apps(4));
    // Row 1 is second in this view, so Down goes to row 0 and not to row 2. Up with Shift then
    // passes row 1 and reaches row 3 at the top, selecting 0, 1 and 3 without row 2.
    const std::vector<int> shown = {3, 1, 0, 2};
    ASSERT_TRUE(ClickRowText(page, kListId, 1));
    ASSERT_TRUE(PressListKey(page, kListId, ListKey::Down, false, 0, shown));
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    ASSERT_TRUE(PressListKey(page, kListId, ListKey::Up, true, 0, shown));
    ASSERT_TRUE(PressListKey(page, kListId, ListKey::Up, true, 0, shown));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(List().focusedRow, 3);
}

}  // namespace
