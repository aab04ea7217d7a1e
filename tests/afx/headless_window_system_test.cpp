/*
 * Tests the headless window system: simulated time, scripted dialogs, data exchange and user
 * input, on pages built from the embedded resources. HeadlessTest registers the resources and
 * shows a ProbePage before each test; the page logs what its handlers receive, and the tests
 * compare that log with the expected order. Time is simulated, so it moves through Advance, Sleep
 * or an open message box. A separate test at the end covers a page deleted before its window.
 */
#include <gtest/gtest.h>

#include "afx/afx.h"
#include "afx/input.h"
#include "afx/property_sheet.h"
#include "headless/headless_window_system.h"
#include "resources/embedded_resources.h"

namespace {

// A page on the firewall template that logs its timers and clicks.
class ProbePage : public CPropertyPage {
public:
    ProbePage() : CPropertyPage(13028) {}
    std::vector<std::string> log;
    int state = 0;
    int protocol = 0;
    CString status;
    bool boxOnTimer2 = false;

    void OnTimer(UINT_PTR id) {
        log.push_back("timer " + std::to_string(id));
        if (id == 2 && boxOnTimer2) {
            // Cleared before the box opens, because timer 2 goes on firing meanwhile and would
            // otherwise open a second box inside the first.
            boxOnTimer2 = false;
            AfxMessageBox(_T("box"));
            // AfxMessageBox returns when the box closes, so this entry comes after whatever the
            // timers logged in the meantime.
            log.push_back("box closed");
        }
    }
    void OnOk() { log.push_back("ok"); }
    void OnList(NMHDR* header, LRESULT* result) {
        // The NMHDR is the first member of NMITEMACTIVATE, so for a click the cast gives access to
        // the full structure with the mouse position.
        auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
        auto* list = static_cast<CListCtrl*>(GetDlgItem(13019));
        UINT flags = 0;
        const int row = list->HitTest(click->ptAction, &flags);
        // HitTest reports through flags which part of the row was hit; the state icon is where the
        // check box is drawn.
        log.push_back("row " + std::to_string(row) + (flags & LVHT_ONITEMSTATEICON ? " box" : " text"));
        *result = 0;
    }
    // Runs in both directions: UpdateData(TRUE) copies controls into these members,
    // UpdateData(FALSE) copies members into the controls. DDX_Radio is given the first button of a
    // group and exchanges the index of the checked one.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Radio(dx, 13007, state);
        DDX_Radio(dx, 13013, protocol);
        DDX_Text(dx, 13021, status);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ProbePage, CPropertyPage)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDOK, &ProbePage::OnOk)
    ON_NOTIFY(NM_CLICK, 13019, &ProbePage::OnList)
END_MESSAGE_MAP()

class HeadlessTest : public ::testing::Test {
protected:
    // The module and its library are set up before the page, whose template comes from those
    // resources. A failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(AfxInitExtensionModule(m_module, &m_resources));
        new CDynLinkLibrary(m_module);
        m_page = new ProbePage();
        m_pages.AddTail(m_page);
        m_sheet = std::make_unique<afx::PropertySheet>(m_pages);
        ASSERT_TRUE(m_sheet->ShowPage(0));
    }
    void TearDown() override {
        // The sheet goes first, while the module its page was built from is still registered.
        m_sheet.reset();
        AfxTermExtensionModule(m_module);
    }
    // Declared first and so destroyed last, after the sheet and the resources.
    headless::HeadlessWindowSystem m_windows;
    const afx::ResourceSet m_resources{kNetpagesResources, kNetpagesResourceCount};
    AFX_EXTENSION_MODULE m_module;
    CPtrList m_pages;
    ProbePage* m_page = nullptr;
    std::unique_ptr<afx::PropertySheet> m_sheet;
};

// Without the restart timer 1 would fire at 4000 and 8000; with it there is one call at 7000,
// ahead of timer 2 at 9000.
TEST_F(HeadlessTest, TimersFireInTimeOrderAndARestartCountsFromTheRestart) {
    m_page->SetTimer(1, 4000);
    m_page->SetTimer(2, 9000);
    m_windows.Advance(3000);
    m_page->SetTimer(1, 4000);  // restarted at 3000: next at 7000
    m_windows.Advance(6000);    // to 9000
    EXPECT_EQ(m_page->log, (std::vector<std::string>{"timer 1", "timer 2"}));
    m_page->KillTimer(1);
    // Runs to 18000, when timer 2 is due again.
    m_windows.Advance(9000);
    EXPECT_EQ(m_page->log.back(), "timer 2");
    EXPECT_FALSE(m_windows.TimerRunning(*m_page, 1));
}

// Timer 2 opens the box at 1500 and the script keeps it open for 2500, until 4000. Meanwhile timer
// 1 fires at 2000, timers 1 and 2 at 3000 and timer 1 at 4000, then the box closes. The clock
// therefore ends at 4000 although Advance asked for 1500.
TEST_F(HeadlessTest, TimersKeepFiringWhileAMessageBoxIsOpen) {
    m_page->SetTimer(1, 1000);
    m_page->SetTimer(2, 1500);
    m_page->boxOnTimer2 = true;
    m_windows.Expect({headless::DialogKind::MessageBox, IDOK, CString(), 2500});
    m_windows.Advance(1500);
    EXPECT_EQ(m_page->log, (std::vector<std::string>{"timer 1", "timer 2", "timer 1", "timer 1", "timer 2", "timer 1", "box closed"}));
    EXPECT_EQ(m_windows.Now(), 4000);
}

TEST_F(HeadlessTest, ABlockingWaitDeliversAnOverdueTimerOnceAfterwards) {
    m_page->SetTimer(1, 1000);
    // The timer falls due at 1000, 2000 and 3000 during the wait, yet Advance(0) delivers it once,
    // as Windows merges pending WM_TIMER messages.
    Sleep(3500);
    m_windows.Advance(0);
    EXPECT_EQ(m_page->log, (std::vector<std::string>{"timer 1"}));
    m_windows.Advance(1000);
    EXPECT_EQ(m_page->log.size(), 2u);
}

// The three failures are the two boxes nobody expected and the file dialog that was expected but
// did not open. An unexpected box returns an answer at once, so a test does not hang on it.
TEST_F(HeadlessTest, UnexpectedAndUnusedDialogsAreFailures) {
    EXPECT_EQ(AfxMessageBox(_T("surprise")), IDOK);
    EXPECT_EQ(m_page->MessageBox(_T("sure?"), _T("Attention"), 0x131), IDCANCEL) << "closed the safe way";
    m_windows.Expect({headless::DialogKind::FileDialog, IDOK, _T("/bin/true"), 0});
    EXPECT_EQ(m_windows.Failures().size(), 3u);
}

TEST_F(HeadlessTest, RadioGroupsSkipTheControlsBetweenTheirRadios) {
    // The second button of each group is clicked, so both members should become 1.
    ASSERT_TRUE(afx::input::Click(*m_page, 13008));
    ASSERT_TRUE(afx::input::Click(*m_page, 13014));
    m_page->UpdateData(TRUE);
    EXPECT_EQ(m_page->state, 1);
    EXPECT_EQ(m_page->protocol, 1);
    // protocol still holds 1 when the members are copied back, so 13014 must stay checked while
    // the first group returns to 13007.
    m_page->state = 0;
    m_page->status = _T("on");
    m_page->UpdateData(FALSE);
    EXPECT_EQ(m_page->Dialog()->Find(13007)->check, BST_CHECKED);
    EXPECT_EQ(m_page->Dialog()->Find(13008)->check, BST_UNCHECKED);
    EXPECT_EQ(m_page->Dialog()->Find(13014)->check, BST_CHECKED) << "the other group stays";
    EXPECT_EQ(m_page->Dialog()->Find(13021)->text, _T("on"));
}

TEST_F(HeadlessTest, InputReachesOnlyUsableControlsAndListClicksTellTheBoxFromTheText) {
    m_page->GetDlgItem(IDOK)->EnableWindow(FALSE);
    // The refused click must not reach the handler either: the log checked below has a single
    // "ok", from the click after enabling.
    EXPECT_FALSE(afx::input::Click(*m_page, IDOK));
    m_page->GetDlgItem(IDOK)->EnableWindow(TRUE);
    EXPECT_TRUE(afx::input::Click(*m_page, IDOK));

    auto* list = static_cast<CListCtrl*>(m_page->GetDlgItem(13019));
    list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    list->InsertColumn(0, _T("Name"));
    list->InsertItem(0, _T("a"));
    list->InsertItem(1, _T("b"));
    // Clicking the box checks row 1 and clicking the text selects row 0. The log shows that
    // HitTest told the two places apart.
    EXPECT_TRUE(afx::input::ClickRowCheckBox(*m_page, 13019, 1));
    EXPECT_TRUE(afx::input::ClickRowText(*m_page, 13019, 0));
    EXPECT_EQ(m_page->log, (std::vector<std::string>{"ok", "row 1 box", "row 0 text"}));
    EXPECT_TRUE(list->GetCheck(1));
    // A start of -1 searches from the first row.
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
}

}  // namespace

namespace {

// A page may be deleted while its window still exists: its image list goes first, then the window.
class PageWithImages : public CPropertyPage {
public:
    PageWithImages() : CPropertyPage(13033) {}
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        m_images.Create(14, 14, ILC_COLOR24 | ILC_MASK, 1, 1);
        static_cast<CListCtrl*>(GetDlgItem(13035))->SetImageList(&m_images, LVSIL_SMALL);
        return TRUE;
    }
    // A member of the derived class is destroyed before the CPropertyPage destructor runs, so it
    // goes while the list control still refers to it.
    CImageList m_images;
};

// Creates the page's window without a sheet, so the test controls the order of deletion. Nothing
// is checked after the delete; the test passes if the program gets through it and the module's
// removal.
TEST(PageLifetime, APageDeletedBeforeItsWindowLeavesNoDanglingImageList) {
    headless::HeadlessWindowSystem windows;
    const afx::ResourceSet resources{kNetpagesResources, kNetpagesResourceCount};
    AFX_EXTENSION_MODULE module;
    ASSERT_TRUE(AfxInitExtensionModule(module, &resources));
    new CDynLinkLibrary(module);
    auto* page = new PageWithImages();
    ASSERT_TRUE(page->CreatePageWindow());
    delete page;  // under AddressSanitizer a dangling image list would be a use after free
    AfxTermExtensionModule(module);
}

}  // namespace
