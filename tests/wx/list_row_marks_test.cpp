// What the view marks from one state of a list's rows to the next: new rows by their identity,
// rows seen and gone as ghost rows where they were shown, and the shown rows that place the
// ghosts among the order's rows.
#include <gmock/gmock.h>

#include <random>

#include "stamped_row_changes.h"
#include "wxui/list_row_marks.h"

namespace {

using Clock = wxui::RowMarks::Clock;
using std::chrono::milliseconds;

afx::Control List(const std::vector<std::vector<std::u16string>>& cells) {
    afx::Control list;
    list.kind = afx::ControlKind::ListView;
    for (size_t i = 0; i < (cells.empty() ? 0 : cells[0].size()); ++i) list.columns.push_back({CString(std::u16string(1, u'a' + i))});
    for (const auto& row : cells) {
        afx::ListRow r;
        for (const auto& cell : row) r.cells.emplace_back(cell);
        list.rows.push_back(r);
    }
    return list;
}

std::vector<std::u16string> Cells(const std::vector<CString>* cells) {
    std::vector<std::u16string> texts;
    if (cells)
        for (const CString& cell : *cells) texts.push_back(cell.str());
    return texts;
}

// The shown rows as the straightforward list of every shown row: order rows as themselves,
// ghost i as -1 - i.
std::vector<int> EveryShownRow(int orderCount, const std::vector<int>& before) {
    std::vector<int> shown;
    size_t ghost = 0;
    for (int row = 0; row <= orderCount; ++row) {
        for (; ghost < before.size() && before[ghost] == row; ++ghost) shown.push_back(-1 - static_cast<int>(ghost));
        if (row < orderCount) shown.push_back(row);
    }
    return shown;
}

TEST(ShownRows, MapLikeTheListOfEveryShownRow) {
    std::mt19937 random(1225);
    for (int round = 0; round < 2000; ++round) {
        const int orderCount = static_cast<int>(random() % 12);
        std::vector<int> before(random() % 5);
        for (int& row : before) row = static_cast<int>(random() % (orderCount + 1));
        std::sort(before.begin(), before.end());
        wxui::ShownRows shown;
        shown.Place(orderCount, before);
        const std::vector<int> every = EveryShownRow(orderCount, before);
        ASSERT_EQ(shown.Count(), static_cast<int>(every.size()));
        for (int row = -1; row <= shown.Count(); ++row) {
            const int expected = row >= 0 && row < shown.Count() ? every[static_cast<size_t>(row)] : 0;
            ASSERT_EQ(shown.OrderRow(row), expected >= 0 && row >= 0 && row < shown.Count() ? expected : -1) << round << " " << row;
            ASSERT_EQ(shown.GhostAt(row), expected < 0 ? -1 - expected : -1) << round << " " << row;
        }
        for (int row = -1; row <= orderCount; ++row) {
            const auto at = std::find(every.begin(), every.end(), row);
            ASSERT_EQ(shown.ShownRow(row), row >= 0 && at != every.end() ? static_cast<int>(at - every.begin()) : -1);
        }
        for (int ghost = 0; ghost < shown.GhostCount(); ++ghost)
            ASSERT_EQ(every[static_cast<size_t>(shown.ShownRowOfGhost(ghost))], -1 - ghost);
    }
}

TEST(RowMarks, ANewConnectionIsMarkedAndOneGoneStaysWhereItWasUntilItFades) {
    afx::Control list = List({
        {u"TCP", u"sshd", u"192.0.2.1:22", u"192.0.2.7:50544", u"ESTABLISHED", u"1.5"},
        {u"TCP", u"nginx", u"0.0.0.0:80", u"0.0.0.0:0", u"LISTEN", u""},
        {u"UDP", u"avahi", u"0.0.0.0:5353", u"*:*", u"", u""},
    });
    wxui::ListRowOrder order;
    wxui::RowMarks marks;
    const Clock::time_point start = Clock::now();
    order.Update(list.rows);
    marks.Compare(list, order, start);
    EXPECT_EQ(marks.NewFade(0, start), -1) << "the first rows are not new";
    marks.Remember(list, order, 0, 10);

    // nginx is gone; sshd's rate, state and process changed, which leaves it the same row; a new
    // connection came.
    list.rows.erase(list.rows.begin() + 1);
    list.rows[0].cells[1] = u"";
    list.rows[0].cells[4] = u"CLOSE_WAIT";
    list.rows[0].cells[5] = u"7.25";
    list.rows.insert(list.rows.begin() + 1, List({{u"TCP", u"curl", u"192.0.2.1:41000", u"203.0.113.5:443", u"SYN_SENT", u""}}).rows[0]);
    order.Update(list.rows);
    const Clock::time_point refreshed = start + milliseconds(100);
    marks.Compare(list, order, refreshed);
    EXPECT_EQ(marks.NewFade(0, refreshed), -1);
    EXPECT_EQ(marks.NewFade(1, refreshed), 0);
    EXPECT_EQ(marks.NewFade(2, refreshed), -1);
    // Shown: sshd, the ghost of nginx at its place, curl, avahi.
    ASSERT_EQ(marks.Shown().Count(), 4);
    EXPECT_EQ(marks.Shown().OrderRow(1), -1);
    EXPECT_EQ(Cells(marks.GhostCells(1))[1], u"nginx");
    EXPECT_EQ(marks.Shown().ShownRow(1), 2);
    EXPECT_DOUBLE_EQ(marks.GhostFade(1, refreshed + wxui::RowMarks::kGoneFor / 2), 0.5);

    EXPECT_TRUE(marks.Expire(refreshed + wxui::RowMarks::kGoneFor));
    EXPECT_EQ(marks.Shown().Count(), 3);
    EXPECT_TRUE(marks.Fading()) << "the new row is still marked";
    marks.Expire(refreshed + wxui::RowMarks::kNewFor);
    EXPECT_EQ(marks.NewFade(1, refreshed + wxui::RowMarks::kNewFor), -1);
    EXPECT_FALSE(marks.Fading());
}

// Rows without addresses are told apart by all their cells; rows alike count one by one; only
// the rows seen come back as ghosts; a list beyond the limit is not marked.
TEST(RowMarks, RowsAlikeCountOneByOneAndOnlyRowsSeenComeBack) {
    afx::Control list = List({{u"Game", u"4711 (UDP)"}, {u"Game", u"4711 (UDP)"}, {u"Mail", u"/usr/bin/mail"}, {u"Web", u"80 (TCP)"}});
    wxui::ListRowOrder order;
    wxui::RowMarks marks;
    const Clock::time_point now = Clock::now();
    order.Update(list.rows);
    marks.Compare(list, order, now);
    marks.Remember(list, order, 0, 2);  // the two "Game" rows are on screen
    list.rows.erase(list.rows.begin() + 3);
    list.rows.erase(list.rows.begin() + 1);
    list.rows[1].cells[1] = u"/usr/local/bin/mail";
    order.Update(list.rows);
    marks.Compare(list, order, now);
    ASSERT_EQ(marks.Shown().Count(), 3) << "one ghost: the second Game; Web went unseen";
    EXPECT_EQ(marks.Shown().GhostAt(1), 0);
    EXPECT_EQ(marks.NewFade(0, now), -1);
    EXPECT_EQ(marks.NewFade(1, now), 0) << "another cell: another row";

    afx::Control large = List({});
    large.rows.assign(wxui::RowMarks::kLimit + 1, List({{u"TCP", u"192.0.2.1:1"}}).rows[0]);
    order.Update(large.rows);
    marks.Compare(large, order, now);
    large.rows.push_back(List({{u"TCP", u"192.0.2.1:2"}}).rows[0]);
    order.Update(large.rows);
    marks.Compare(large, order, now);
    EXPECT_EQ(marks.NewFade(static_cast<int>(wxui::RowMarks::kLimit + 1), now), -1);
    EXPECT_FALSE(marks.Fading());
    EXPECT_EQ(marks.Shown().Count(), static_cast<int>(large.rows.size()));
}

// Keys kept by the rows' stamps against keys made afresh from every row (the same rows with no
// stamps), over random changes made as the list makes them, some rows never stamped, and column
// titles that change, so that the identity is learnt again.
TEST(RowMarks, KeysKeptByStampMarkAsKeysMadeAfresh) {
    std::mt19937 random(1226);
    afx::Control list = List({{u"TCP", u"sshd", u"192.0.2.1:22", u"1.5"}});
    netpages_test::StampedRowChanges changes(
        list, random, {u"TCP", u"UDP", u"sshd", u"", u"192.0.2.1:22", u"192.0.2.1:80", u"[::1]:53", u"1.5"}, 4);
    const std::vector<afx::ListRow>& rows = list.rows;
    wxui::ListRowOrder stampedOrder, freshOrder;
    wxui::RowMarks stamped, fresh;
    Clock::time_point now = Clock::now();
    for (int step = 0; step < 3000; ++step) {
        if (random() % 40 == 0) list.columns[random() % list.columns.size()].title = changes.Pick();
        else changes.ChangeOne();
        afx::Control unstamped = list;
        for (afx::ListRow& row : unstamped.rows) row.cellsStamp = 0;
        now += milliseconds(static_cast<int>(random() % 1500));
        stampedOrder.Update(list.rows);
        freshOrder.Update(unstamped.rows);
        stamped.Expire(now);
        fresh.Expire(now);
        stamped.Compare(list, stampedOrder, now);
        fresh.Compare(unstamped, freshOrder, now);
        ASSERT_EQ(stamped.Shown().Count(), fresh.Shown().Count()) << "step " << step;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            ASSERT_EQ(stamped.NewFade(row, now), fresh.NewFade(row, now)) << "step " << step << ", row " << row;
        for (int shown = 0; shown < stamped.Shown().Count(); ++shown)
            ASSERT_EQ(Cells(stamped.GhostCells(shown)), Cells(fresh.GhostCells(shown))) << "step " << step;
        const int first = static_cast<int>(random() % 4);
        stamped.Remember(list, stampedOrder, first, 6);
        fresh.Remember(unstamped, freshOrder, first, 6);
    }
}

}  // namespace
