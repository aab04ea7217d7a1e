// The row writer against SetItemText and SetItemImage, cell for cell, on twin lists; and the stamps
// that tell a view which rows' cells changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "afx/controls.h"

namespace {

// Holds a list view with the given number of columns and no rows; the model comes first so that it
// outlives the list attached to it.
struct ListUnderTest {
    afx::Control model;
    CListCtrl list;
    explicit ListUnderTest(int columns) {
        model.kind = afx::ControlKind::ListView;
        list.Attach(&model, nullptr);
        for (int column = 0; column < columns; ++column) list.InsertColumn(column, _T("c"));
    }
};

// Random rows of random lengths, columns from none to four; writes to columns from -1 to 4 and
// rows from -1 to one past the last, some texts being a cell of the row written (the row may have
// to grow first, which moves its cells).
TEST(ListRowWriter, WritesAsSetItemTextAndSetItemImage) {
    std::mt19937 random(7);
    const std::vector<std::u16string> texts = {u"", u"a", u"192.0.2.1:1024", u"a text longer than the short form"};
    for (int round = 0; round < 300; ++round) {
        const int columns = static_cast<int>(random() % 5);
        // The first list is changed through the row writer and the second through the plain
        // setters; everything else is done to both alike.
        ListUnderTest written(columns), expected(columns);
        const int rows = static_cast<int>(random() % 4);
        for (int row = 0; row < rows; ++row) {
            // Drawn once for both lists, so that the twins get equally long rows.
            const int cells = static_cast<int>(random() % 6);
            for (ListUnderTest* t : {&written, &expected}) {
                t->list.InsertItems(row, 1);
                // The cells go straight into the model, past the list's own methods, so a row can
                // hold more cells than the list has columns: with no columns it can still have
                // five.
                for (int column = 0; column < cells; ++column)
                    t->model.rows[static_cast<size_t>(row)].cells.push_back(CString(texts[static_cast<size_t>(column) % texts.size()]));
            }
        }
        for (int step = 0; step < 12; ++step) {
            // A copy of all rows from before the step, kept to tell which cells changed and what
            // their stamps were.
            const std::vector<afx::ListRow> before = written.model.rows;
            // With 2 rows this gives -1 to 2, so a writer is also made for a row before the first
            // and for one past the last. Its writes must then be refused just as SetItemText
            // refuses them.
            const int row = static_cast<int>(random() % static_cast<unsigned>(rows + 2)) - 1;
            CListCtrl::RowWriter writer = written.list.WriteRow(row);
            for (int write = static_cast<int>(random() % 4); write > 0; --write) {
                // Gives -1 to 4. A list here has at most four columns, numbered 0 to 3, so -1 and
                // 4 are outside every list.
                const int column = static_cast<int>(random() % 6) - 1;
                if (random() % 4 == 0) {
                    const int image = static_cast<int>(random() % 9);
                    // The writer's image call is not compared by result but by its effect, in the
                    // check of the rows after the step.
                    writer.SetImage(image);
                    expected.list.SetItemImage(row, image);
                    continue;
                }
                const int from = static_cast<int>(random() % 5);
                if (random() % 3 == 0) {
                    // The twin writes from this separately held text, while the writer is handed
                    // the text of its own row. If growing the row spoiled the source before it was
                    // stored, the two lists would differ.
                    const CString own = expected.list.GetItemText(row, from);
                    ASSERT_EQ(writer.Text(from), own.str());
                    ASSERT_EQ(writer.SetText(column, writer.Text(from)), expected.list.SetItemText(row, column, own) != FALSE);
                } else {
                    const CString text(texts[random() % texts.size()]);
                    ASSERT_EQ(writer.SetText(column, text), expected.list.SetItemText(row, column, text) != FALSE);
                }
            }
            ASSERT_EQ(written.model.rows.size(), expected.model.rows.size());
            for (size_t at = 0; at < written.model.rows.size(); ++at) {
                // As many cells too: the view's row identity counts them.
                ASSERT_EQ(written.model.rows[at].cells, expected.model.rows[at].cells) << "row " << at;
                ASSERT_EQ(written.model.rows[at].image, expected.model.rows[at].image) << "row " << at;
                // The check goes one way only: changed cells need a higher stamp, but unchanged
                // cells may have either. It compares whole steps, so a text that is changed and
                // then set back within one step asks for nothing.
                if (written.model.rows[at].cells != before[at].cells) {
                    ASSERT_GT(written.model.rows[at].cellsStamp, before[at].cellsStamp) << "row " << at;
                }
            }
        }
    }
}

// Every way the list changes cells gives the rows concerned a stamp no row had before.
TEST(ListStamps, EveryChangeOfCellsGivesTheRowsANewStamp) {
    // The flags go by the position of a row after the change. InsertItem at row 1 leaves four rows
    // of which only the new one is stamped; the old rows 1 and 2 move down to 2 and 3 and keep
    // their stamps.
    const struct {
        const char* change;
        void (*apply)(CListCtrl&);
        std::vector<bool> stamped;  // of the rows after the change
    } cases[] = {
        {"SetItemText", [](CListCtrl& l) { l.SetItemText(1, 1, _T("changed")); }, {false, true, false}},
        {"SetItemText, a moved text", [](CListCtrl& l) { l.SetItemText(2, 1, CString(_T("moved"))); }, {false, false, true}},
        {"InsertItem", [](CListCtrl& l) { l.InsertItem(1, _T("new")); }, {false, true, false, false}},
        {"InsertItems", [](CListCtrl& l) { l.InsertItems(0, 2); }, {true, true, false, false, false}},
        {"InsertColumn", [](CListCtrl& l) { l.InsertColumn(0, _T("first")); }, {true, true, true}},
        {"DeleteColumn", [](CListCtrl& l) { l.DeleteColumn(1); }, {true, true, true}},
        {"WriteRow, new text", [](CListCtrl& l) { l.WriteRow(0).SetText(1, std::u16string_view(u"other")); }, {true, false, false}},
        {"WriteRow, the same text", [](CListCtrl& l) { l.WriteRow(0).SetText(1, std::u16string_view(u"b0")); }, {false, false, false}},
        {"SetItemImage", [](CListCtrl& l) { l.SetItemImage(0, 3); }, {false, false, false}},
    };
    for (const auto& c : cases) {
        ListUnderTest t(2);
        // Column 1 differs from row to row, and row 0 already holds "b0", which makes the case
        // that writes the same text a write without a change.
        const char16_t* const second[] = {u"b0", u"b1", u"b2"};
        for (int row = 0; row < 3; ++row) {
            t.list.InsertItem(row, _T("a"));
            t.list.SetItemText(row, 1, CString(second[row]));
        }
        // Read after the set-up, which has given out stamps itself, so a stamp above this value
        // can only come from the change under test.
        const uint64_t last = t.model.lastCellsStamp;
        std::vector<uint64_t> stamps;
        // All old stamps are kept as a set to search, not compared row by row, because an
        // insertion shifts the rows: after InsertItems(0, 2) the old row 0 is row 2.
        for (const afx::ListRow& row : t.model.rows) stamps.push_back(row.cellsStamp);
        c.apply(t.list);
        ASSERT_EQ(t.model.rows.size(), c.stamped.size()) << c.change;
        for (size_t row = 0; row < c.stamped.size(); ++row) {
            const uint64_t stamp = t.model.rows[row].cellsStamp;
            // A row that should be left alone must still carry one of the old stamps; one that
            // should be stamped must exceed the last stamp given out, which rules out a reused
            // one.
            if (c.stamped[row]) EXPECT_GT(stamp, last) << c.change << ", row " << row;
            else EXPECT_TRUE(std::find(stamps.begin(), stamps.end(), stamp) != stamps.end()) << c.change << ", row " << row;
        }
    }
}

}  // namespace
