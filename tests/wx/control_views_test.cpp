// The control views under real input: what a person does reaches the page as the model's input
// calls, and what the page sets shows at once.
#include <gmock/gmock.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "gui_input.h"
#include "probe_sheet.h"
#include "wxui/text.h"

using testing::ElementsAre;

namespace {

using ControlViewsTest = ProbeSheetTest;

// Clicks run through all the button kinds, and the last line checks both which notifications came
// and their order. Radio two is clicked before radio one, so that the second click has a checked
// neighbour to clear.
TEST_F(ControlViewsTest, ButtonsCheckBoxesAndRadiosReachThePageAsClicks) {
    gui::Click(Window(ProbePage::kPush));
    gui::Click(Window(ProbePage::kCheck));
    EXPECT_EQ(Model(ProbePage::kCheck).check, BST_CHECKED);
    EXPECT_TRUE(static_cast<wxCheckBox&>(Window(ProbePage::kCheck)).GetValue());

    gui::Click(Window(ProbePage::kRadioTwo));
    gui::Click(Window(ProbePage::kRadioOne));
    gui::Click(Window(ProbePage::kRadioOne));  // again: another click notification
    // Checking radio one clears radio two in the model and in the window. The clearing sends no
    // notification of its own: 104 appears once, for the click on radio two itself.
    EXPECT_EQ(Model(ProbePage::kRadioOne).check, BST_CHECKED);
    EXPECT_EQ(Model(ProbePage::kRadioTwo).check, BST_UNCHECKED);
    EXPECT_FALSE(static_cast<wxRadioButton&>(Window(ProbePage::kRadioTwo)).GetValue());
    EXPECT_THAT(TakeEvents(), ElementsAre("clicked 101", "clicked 102", "clicked 104", "clicked 103", "clicked 103"));
}

// Native radio groups tend to keep one button chosen, but the page may clear the checked one and
// leave none. The view must then not fall back to the first button, which is why radio one is
// looked at as well.
TEST_F(ControlViewsTest, RadiosShowAGroupWithNothingChecked) {
    auto& one = static_cast<wxRadioButton&>(Window(ProbePage::kRadioOne));
    auto& two = static_cast<wxRadioButton&>(Window(ProbePage::kRadioTwo));
    static_cast<CButton*>(Page().GetDlgItem(ProbePage::kRadioTwo))->SetCheck(BST_CHECKED);
    EXPECT_TRUE(two.GetValue());
    static_cast<CButton*>(Page().GetDlgItem(ProbePage::kRadioTwo))->SetCheck(BST_UNCHECKED);
    EXPECT_FALSE(one.GetValue());
    EXPECT_FALSE(two.GetValue());
}

TEST_F(ControlViewsTest, ChoosingAnEntryReachesThePage) {
    auto& choice = static_cast<wxChoice&>(Window(ProbePage::kCombo));
    ASSERT_EQ(choice.GetCount(), 3u);
    gui::Click(choice);  // the list drops down
    // The drop-down needs time to open; keys sent too early would not go to its list.
    gui::Pump(300);
    gui::Press(WXK_DOWN);
    gui::Press(WXK_RETURN);
    // The choice can arrive some time after the key press, so this waits for it. Looking at events
    // directly leaves them in place for TakeEvents below.
    ASSERT_TRUE(gui::PumpUntil([this] { return !Page().events.empty(); }));
    // Compared with the window's own selection, not a fixed index, so the test does not depend on
    // which entry the down key lands on.
    EXPECT_EQ(Model(ProbePage::kCombo).curSel, choice.GetSelection());
    EXPECT_THAT(TakeEvents(), ElementsAre("selchange " + std::to_string(choice.GetSelection())));
}

TEST_F(ControlViewsTest, TypedTextReachesTheModelAndLeavingTheEditIsReported) {
    gui::Click(Window(ProbePage::kEdit));
    gui::Type("abc");
    EXPECT_EQ(ToUtf8(Model(ProbePage::kEdit).text), "abc");
    // Clicking the button takes the focus from the edit, so its killfocus is reported ahead of the
    // click. Typing alone reports nothing.
    gui::Click(Window(ProbePage::kPush));
    EXPECT_THAT(TakeEvents(), ElementsAre("killfocus 106", "clicked 101"));

    Page().SetDlgItemText(ProbePage::kEdit, u"set by the page");
    EXPECT_EQ(static_cast<wxTextCtrl&>(Window(ProbePage::kEdit)).GetValue(), "set by the page");
}

// Traced: "10." leaves field 0 with 10, "1x." leaves field 1 with 1, then "20" and "0" fill field
// 2 with 200, which moves on by itself. The dot typed next arrives in the still empty field 3 and
// must do nothing there, so the "3" lands in it.
TEST_F(ControlViewsTest, AddressFieldsTakeDigitsMoveOnAndReportEachFieldLeft) {
    gui::Click(AddressField(ProbePage::kAddress, 0));
    gui::Type("10.1x.20");  // the letter is refused; a full field moves on by itself
    gui::Type("0.");
    gui::Type("3");
    // Field 3 is not full and nothing follows it, so it is reported only when the click takes the
    // focus away.
    gui::Click(Window(ProbePage::kPush));
    EXPECT_EQ(Model(ProbePage::kAddress).fields, (std::array<int, 4>{10, 1, 200, 3}));
    EXPECT_THAT(TakeEvents(), ElementsAre("field 0=10", "field 1=1", "field 2=200", "field 3=3", "clicked 101"));
}

TEST_F(ControlViewsTest, AnAddressFieldShowsWhatThePageAndTheRangePutThere) {
    gui::Click(AddressField(ProbePage::kAddress, 1));
    gui::Type("300");  // full: moves on, and the model keeps 255
    gui::Type("99");
    gui::Press(WXK_TAB);
    // The window must show the limited 255, not the 300 that was typed.
    EXPECT_EQ(static_cast<wxTextCtrl&>(AddressField(ProbePage::kAddress, 1)).GetValue(), "255");
    // The event carries the 99 that was typed, yet the field ends up showing kReplacement: a value
    // put in while the field is being left wins over the typed one.
    EXPECT_EQ(static_cast<wxTextCtrl&>(AddressField(ProbePage::kAddress, 2)).GetValue(),
              std::to_string(ProbePage::kReplacement));
    EXPECT_THAT(TakeEvents(), ElementsAre("field 1=255", "field 2=99"));
}

// A click on the box ticks the row without selecting it, and a click on the text selects it
// without ticking. Space toggles the box of row 3 and is reported just like a click on that box.
TEST_F(ControlViewsTest, ListClicksTellTheBoxFromTheText) {
    gui::ClickRowBox(List(), 1);
    EXPECT_TRUE(Model(ProbePage::kList).rows[1].checked);
    EXPECT_FALSE(Model(ProbePage::kList).rows[1].selected);
    gui::ClickRowText(List(), 3);
    EXPECT_TRUE(Model(ProbePage::kList).rows[3].selected);
    EXPECT_FALSE(Model(ProbePage::kList).rows[3].checked);
    gui::Press(WXK_SPACE);  // on the row clicked last
    EXPECT_TRUE(Model(ProbePage::kList).rows[3].checked);
    EXPECT_THAT(TakeEvents(), ElementsAre("click row 1 box", "click row 3 text", "click row 3 box"));
    auto& list = static_cast<wxListCtrl&>(Window(ProbePage::kList));
    // The native list has to agree with the model: row 3 is selected and row 1, only ticked, is
    // not.
    EXPECT_EQ(list.GetItemState(3, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(list.GetSelectedItemCount(), 1);
}

// The checks follow the page's calls with no pumping in between, so each change must reach the
// window within the call itself.
TEST_F(ControlViewsTest, TheViewFollowsTheModel) {
    Page().SetDlgItemText(ProbePage::kLabel, u"网络适配器:");
    EXPECT_EQ(static_cast<wxStaticText&>(Window(ProbePage::kLabel)).GetLabel(), wxString::FromUTF8("网络适配器:"));
    Page().GetDlgItem(ProbePage::kPush)->EnableWindow(FALSE);
    Page().GetDlgItem(ProbePage::kCheck)->ShowWindow(SW_HIDE);
    EXPECT_FALSE(Window(ProbePage::kPush).IsEnabled());
    EXPECT_FALSE(Window(ProbePage::kCheck).IsShown());
    EXPECT_FALSE(Window(ProbePage::kFixedEdit).IsEnabled());  // disabled in the template
    Page().Combo().SetCurSel(2);
    EXPECT_EQ(static_cast<wxChoice&>(Window(ProbePage::kCombo)).GetSelection(), 2);
}

// A refresh that drops a row the person sees and adds one: the new row on a highlighted
// background, the gone one greyed where it was, taking no click and passed over by the keys,
// both fading; the model never hears of the ghost row.
TEST_F(ControlViewsTest, NewRowsAreHighlightedAndGoneRowsFadeWithoutTakingInput) {
    auto& list = static_cast<wxListCtrl&>(Window(ProbePage::kList));
    gui::Pump(100);  // the rows are on screen
    CListCtrl& rows = Page().List();
    // With redrawing off, the deletion and the insertion reach the view as one refresh. After the
    // deletion the model holds rows 0, 2, 3 and 4, so inserting at 3 puts the new row ahead of row
    // 4.
    rows.SetRedraw(FALSE);
    rows.DeleteItem(1);
    rows.InsertItem(3, u"row new", 0);
    rows.SetItemText(3, 1, u"detail new");
    rows.SetRedraw(TRUE);
    // Shown: row 0, the ghost of row 1, rows 2 and 3, the new row, row 4.
    ASSERT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(list.GetItemText(1), "row 1");
    EXPECT_EQ(list.GetItemText(4), "row new");
    const wxColour normalText = list.GetItemTextColour(0);
    // Checked first because an unset colour would also differ from the normal one and let the next
    // line pass.
    EXPECT_TRUE(list.GetItemTextColour(1).IsOk());
    EXPECT_NE(list.GetItemTextColour(1), normalText) << "the ghost row is greyed";
    EXPECT_EQ(list.GetItemBackgroundColour(4), wxColour(255, 232, 150)) << "the new row is highlighted";
    // An invalid colour means that the row has no background of its own.
    EXPECT_FALSE(list.GetItemBackgroundColour(3).IsOk()) << "an old row is not";

    // Drops whatever was recorded so far, so that the empty list below speaks for the ghost click
    // alone.
    TakeEvents();
    gui::ClickRowText(list, 1);
    EXPECT_THAT(TakeEvents(), ElementsAre()) << "a ghost row takes no click";
    // From here view and model indexes differ by the ghost: view row 2 is model row 1, and the
    // event must carry the model's number.
    gui::ClickRowText(list, 2);
    EXPECT_THAT(TakeEvents(), ElementsAre("click row 1 text"));
    EXPECT_TRUE(Model(ProbePage::kList).rows[1].selected);
    // Up from view row 2 has to skip the ghost at 1 and land on row 0.
    gui::Press(WXK_UP);
    EXPECT_TRUE(Model(ProbePage::kList).rows[0].selected);
    EXPECT_EQ(list.GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(list.GetSelectedItemCount(), 1);

    // Once the ghost is gone the view has the model's five rows again: the new row moves from
    // index 4 to 3, and the selection stays on row 0.
    ASSERT_TRUE(gui::PumpUntil([&] { return list.GetItemCount() == 5; }, 4000)) << "the ghost row goes";
    EXPECT_EQ(list.GetItemText(3), "row new");
    EXPECT_EQ(list.GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    // The highlight may outlast the ghost, so it gets a wait of its own.
    EXPECT_TRUE(gui::PumpUntil([&] { return !list.GetItemBackgroundColour(3).IsOk(); }, 4000)) << "the highlight goes";
}

// While redrawing is off, the view keeps its five old rows although the model has been emptied and
// given 1000 new ones. Turning it on shows both sets at once, 1000 + 5, until the ghosts have
// gone.
TEST_F(ControlViewsTest, SuspendedRedrawingWaitsForTheRepaint) {
    auto& list = static_cast<wxListCtrl&>(Window(ProbePage::kList));
    Page().List().SetRedraw(FALSE);
    Page().List().DeleteAllItems();
    for (int row = 0; row < 1000; ++row) Page().List().InsertItem(row, u"new");
    EXPECT_EQ(list.GetItemCount(), 5);
    Page().List().SetRedraw(TRUE);
    EXPECT_EQ(list.GetItemCount(), 1005) << "the five rows gone fade out where they were";
    EXPECT_TRUE(gui::PumpUntil([&] { return list.GetItemCount() == 1000; }));
    // The last index shows that the rows left are the new ones, in full number.
    EXPECT_EQ(list.GetItemText(999), "new");
}

}  // namespace
