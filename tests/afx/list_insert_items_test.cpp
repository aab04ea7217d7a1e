/*
 * Checks that a block of empty rows can be inserted into a list view at once and that the new rows
 * then behave like others. Each test builds a fresh four-row list on its own model, inserts a
 * block and reads column 0 back as one string, so the order and place of all rows show in a single
 * comparison.
 */
#include <gtest/gtest.h>

#include "afx/controls.h"

namespace {

// A list view model on its own, with rows "a" to "d" in column 0.
struct ListUnderTest {
    // Declared before the list that is attached to it, so it is destroyed after the list.
    afx::Control model;
    CListCtrl list;
    ListUnderTest() {
        model.kind = afx::ControlKind::ListView;
        list.Attach(&model, nullptr);
        list.InsertColumn(0, _T("name"));
        for (const char16_t* text : {u"a", u"b", u"c", u"d"}) list.InsertItem(list.GetItemCount(), text);
    }
    std::u16string Column0() const {
        std::u16string texts;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            const CString text = list.GetItemText(row, 0);
            // An empty cell is written as an underscore; without it a list with three empty rows
            // would read "abcd" like one without them.
            texts += text.IsEmpty() ? u"_" : text.str();
        }
        return texts;
    }
};

TEST(ListInsertItems, InsertsEmptyRowsInOneStep) {
    struct Case {
        int row, count, result;
        std::u16string after;
    };
    // The result is the row of the first new item, so row 9 in a list of four gives 4. A count of
    // zero returns the row and inserts nothing, while a negative row or count gives -1 and leaves
    // the list alone.
    const Case cases[] = {
        {2, 3, 2, u"ab___cd"},  // in front of later rows, which keep their order
        {0, 1, 0, u"_abcd"},
        {4, 2, 4, u"abcd__"},
        {9, 2, 4, u"abcd__"},   // past the end appends
        {1, 0, 1, u"abcd"},
        {-1, 2, -1, u"abcd"},
        {1, -2, -1, u"abcd"},
    };
    for (const Case& c : cases) {
        ListUnderTest t;
        EXPECT_EQ(t.list.InsertItems(c.row, c.count), c.result) << c.row << "," << c.count;
        EXPECT_EQ(t.Column0(), c.after) << c.row << "," << c.count;
    }
}

TEST(ListInsertItems, NewRowsTakeTextsAndImagesLikeInsertedOnes) {
    ListUnderTest t;
    // Rows 1 and 2 are new and "b" moves to row 3, so the text set on row 2 below gives "a_xbcd".
    t.list.InsertItems(1, 2);
    EXPECT_EQ(t.list.GetItemImage(1), -1);
    EXPECT_FALSE(t.list.GetItemState(2, LVIS_SELECTED));
    EXPECT_TRUE(t.list.SetItemText(2, 0, _T("x")));
    EXPECT_TRUE(t.list.SetItemImage(2, 5));
    EXPECT_EQ(t.Column0(), u"a_xbcd");
    EXPECT_EQ(t.list.GetItemImage(2), 5);
}

}  // namespace
