// The view's order of a list's rows: sorted by a column of numbers, addresses or text, filtered by
// a text, mapped both ways onto the model's rows.
#include <gmock/gmock.h>

#include <numeric>
#include <random>

#include "stamped_row_changes.h"
#include "wxui/list_row_order.h"

namespace {

using testing::ElementsAre;

std::vector<afx::ListRow> Rows(const std::vector<std::vector<std::u16string>>& cells) {
    std::vector<afx::ListRow> rows;
    for (const auto& row : cells) {
        afx::ListRow r;
        for (const auto& cell : row) r.cells.emplace_back(cell);
        rows.push_back(r);
    }
    return rows;
}

std::vector<int> ModelRows(const wxui::ListRowOrder& order) {
    std::vector<int> rows;
    for (int i = 0; i < order.Count(); ++i) rows.push_back(order.ModelRow(i));
    return rows;
}

const std::vector<afx::ListRow> kRows = Rows({
    {u"TCP", u"sshd", u"192.0.2.100:22", u"10.0.0.2:50544", u"ESTABLISHED", u"116.48"},
    {u"TCP", u"Nginx", u"0.0.0.0:80", u"0.0.0.0:0", u"LISTEN", u""},
    {u"UDP", u"avahi", u"[::1]:5353", u"*:*", u"", u"9.5"},
    {u"TCP", u"firefox", u"192.0.2.100:443", u"203.0.113.80:443", u"ESTABLISHED", u"18.84"},
    {u"TCP", u"sshd", u"192.0.2.9:22", u"", u"LISTEN", u"0.56"},
});

TEST(ListRowOrder, SortsNumbersAddressesAndTextAsSuchWithBlanksLast) {
    const struct {
        int column;
        bool ascending;
        std::vector<int> rows;
    } cases[] = {
        {5, true, {4, 2, 3, 0, 1}},   // 0.56 < 9.5 < 18.84 < 116.48, blank last
        {5, false, {0, 3, 2, 4, 1}},  // blank last either way
        {2, true, {1, 4, 0, 3, 2}},   // 0.0.0.0 < 192.0.2.9 < 192.0.2.100:22 < :443, IPv6 after IPv4
        {1, true, {2, 3, 1, 0, 4}},   // case does not count; ties keep the model's order
        {-1, true, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        wxui::ListRowOrder order;
        order.SortBy(c.column, c.ascending);
        order.Update(kRows);
        EXPECT_EQ(ModelRows(order), c.rows) << "column " << c.column << (c.ascending ? " up" : " down");
    }
}

TEST(ListRowOrder, FiltersByAnyCellAndMapsBothWays) {
    wxui::ListRowOrder order;
    order.SetFilter(u"SSH");
    order.Update(kRows);
    EXPECT_THAT(ModelRows(order), ElementsAre(0, 4));
    order.SortBy(2, false);
    order.Update(kRows);
    EXPECT_THAT(ModelRows(order), ElementsAre(0, 4));
    order.SetFilter(u":443");
    order.Update(kRows);
    EXPECT_THAT(ModelRows(order), ElementsAre(3));
    EXPECT_EQ(order.ViewRow(3), 0);
    EXPECT_EQ(order.ViewRow(0), -1) << "filtered out";
    EXPECT_EQ(order.ModelRow(1), -1);
    order.SetFilter(u"");
    order.SortBy(-1, true);
    order.Update(kRows);
    EXPECT_TRUE(order.IsIdentity());
    EXPECT_EQ(order.ViewRow(4), 4);
    EXPECT_EQ(order.Count(), 5);
}

// Sorted rows against a sort by the cells' ranks, written out here: numbers (-0 is 0), then
// addresses by family, bytes and port, then text without regard to case, blank last.
TEST(ListRowOrder, SortsAsTheRanksOfItsCellsSay) {
    const std::vector<std::pair<std::u16string, int>> ranked = {
        {u"-3", 0}, {u"-0", 1}, {u"0", 1}, {u"0.56", 2}, {u"9.5", 3}, {u"10", 4}, {u"65536", 5},
        {u"192.0.2.1", 6}, {u"192.0.2.1:22", 7}, {u"192.0.2.1:80", 8}, {u"192.0.2.1:65535", 9},
        {u"192.0.2.1:70000", 10}, {u"192.0.2.10:1", 11}, {u"::1", 12}, {u"[2001:db8::1]:443", 13},
        {u"[2001:db8::2]", 14}, {u"[2001:db8::1:0]:1", 15}, {u"abc", 16}, {u"ABC", 16}, {u"abc\u0001", 17},
        {u"abcd", 18}, {u"abcde", 19}, {u"ABCDF", 20}, {u"abcdf", 20}, {u"ABCE", 21}, {u"abd", 22}, {u"b", 23}, {u"", 99}};
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> ranks;
        std::vector<std::vector<std::u16string>> cells;
        for (size_t row = random() % 40; row > 0; --row) {
            const auto& [cell, rank] = ranked[random() % ranked.size()];
            cells.push_back({cell});
            ranks.push_back(rank);
        }
        for (const bool ascending : {true, false}) {
            std::vector<int> expected(ranks.size());
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int left = ranks[static_cast<size_t>(a)], right = ranks[static_cast<size_t>(b)];
                if ((left == 99) != (right == 99)) return right == 99;
                return ascending ? left < right : right < left;
            });
            wxui::ListRowOrder order;
            order.SortBy(0, ascending);
            order.Update(Rows(cells));
            std::string shown;
            for (const int row : ModelRows(order)) shown += ToUtf8(CString(cells[static_cast<size_t>(row)][0])) + " | ";
            ASSERT_EQ(ModelRows(order), expected) << "round " << round << (ascending ? " up" : " down") << ": " << shown;
        }
    }
}

// The order kept across updates (ranks read again only where a row's stamp changed, an order
// still sorted kept) against an order made afresh for each state of the rows. Rows are stamped as
// the list stamps them, or never, as rows made without the list are.
TEST(ListRowOrder, KeptAcrossUpdatesItMatchesAnOrderMadeAfresh) {
    std::mt19937 random(20261225);
    afx::Control list;
    netpages_test::StampedRowChanges changes(list, random,
                                             {u"", u"0.56", u"9.5", u"10", u"ssh", u"SSH", u"avahi", u"192.0.2.1:22",
                                              u"[::1]:53", u"10.0.0.2:*", u"-3"},
                                             3);
    const std::vector<afx::ListRow>& rows = list.rows;
    wxui::ListRowOrder kept;
    for (int step = 0; step < 3000; ++step) {
        switch (random() % 6) {
            case 0: kept.SortBy(static_cast<int>(random() % 4) - 1, random() % 2 == 0); break;
            case 1: kept.SetFilter(random() % 3 == 0 ? u"" : changes.Pick().substr(0, 2)); break;
            default: changes.ChangeOne(); break;
        }
        kept.Update(rows);
        wxui::ListRowOrder fresh;
        fresh.SortBy(kept.SortColumn(), kept.Ascending());
        fresh.SetFilter(kept.Filter());
        fresh.Update(rows);
        ASSERT_EQ(ModelRows(kept), ModelRows(fresh)) << "step " << step;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) ASSERT_EQ(kept.ViewRow(row), fresh.ViewRow(row));
    }
}

}  // namespace
