// What the list view remembers of each connection, against a paced sequence of rate updates: the
// history of the last 60 s (its slots and the sparkline), the totals as rates times intervals,
// connections told apart by their identity while the page moves and rewrites its rows, the final
// totals of a connection that went, and the programs the rows group into.
#include <gmock/gmock.h>

#include "afx/window_system.h"
#include "wxui/connection_columns.h"
#include "wxui/list_export_table.h"
#include "wxui/program_groups.h"
#include "wxui/rate_history.h"

namespace {

using Clock = wxui::RateHistory::Clock;
using std::chrono::seconds;

struct Connection {
    std::u16string name, local, remote, down, up, path;
};

// A connection list as the monitor page fills it.
afx::Control Connections(const std::vector<Connection>& connections) {
    afx::Control list;
    list.kind = afx::ControlKind::ListView;
    for (const char16_t* title : {u"Protocol", u"Process", u"Local", u"Remote", u"State", u"Down", u"Up", u"Path"})
        list.columns.push_back({CString(title)});
    for (const Connection& c : connections) {
        afx::ListRow row;
        for (const std::u16string& cell : {std::u16string(u"TCP"), c.name, c.local, c.remote, std::u16string(u"ESTABLISHED"), c.down, c.up, c.path})
            row.cells.emplace_back(cell);
        list.rows.push_back(row);
    }
    return list;
}

const Connection kSsh{u"sshd", u"192.0.2.1:22", u"198.51.100.7:50544", u"2.00", u"1.00", u"/usr/sbin/sshd"};
const Connection kWeb{u"firefox", u"192.0.2.1:50412", u"203.0.113.80:443", u"10.00", u"0.50", u"/usr/lib/firefox/firefox"};
const Connection kWeb2{u"firefox", u"192.0.2.1:50418", u"203.0.113.81:443", u"30.00", u"", u"/usr/lib/firefox/firefox"};

Connection WithRates(Connection c, std::u16string down, std::u16string up) {
    c.down = std::move(down);
    c.up = std::move(up);
    return c;
}

class RateHistoryTest : public testing::Test {
protected:
    // A rate update at second t of the session.
    void Update(const afx::Control& list, int t) {
        if (!m_columns.HasRates()) m_columns = wxui::LearnConnectionColumns(list);
        m_history.Sample(list, m_columns, m_start + seconds(t));
    }
    const wxui::RateHistory::Entry& Of(const afx::Control& list, int row) {
        const auto* entry = m_history.OfRow(row);
        EXPECT_NE(entry, nullptr);
        EXPECT_EQ(entry->key, m_history.KeyOf(list.rows[static_cast<size_t>(row)]));
        return *entry;
    }

    Clock::time_point m_start = Clock::now();
    wxui::ConnectionColumns m_columns;
    wxui::RateHistory m_history;
};

TEST(ConnectionColumns, AreLearntFromTheCells) {
    const wxui::ConnectionColumns columns = wxui::LearnConnectionColumns(Connections({kSsh, kWeb}));
    EXPECT_EQ(columns, (wxui::ConnectionColumns{5, 6, 1, 7}));
    // Rates not shown yet: nothing to learn them from; a list of other things has none.
    EXPECT_FALSE(wxui::LearnConnectionColumns(Connections({WithRates(kSsh, u"", u"")})).HasRates());
    afx::Control ports = Connections({kSsh});
    ports.rows[0].cells[5] = CString(u"ssh");
    EXPECT_FALSE(wxui::LearnConnectionColumns(ports).HasRates());
}

TEST(RateCodes, KeepRatesWithinNinePercent) {
    for (const double rate : {0.01, 0.37, 1.0, 14.51, 999.99, 123456.0, 3.0e7}) {
        const double kept = wxui::RateHistory::Rate(wxui::RateHistory::Code(rate));
        EXPECT_NEAR(kept, rate, rate * 0.045) << rate;
    }
    EXPECT_EQ(wxui::RateHistory::Code(0), 0);
    EXPECT_EQ(wxui::RateHistory::Rate(0), 0);
    EXPECT_EQ(wxui::RateHistory::Code(1e12), 255);  // the top of the scale, not a wrap
}

TEST_F(RateHistoryTest, TotalsAreRatesTimesIntervalsAndTheHistoryKeepsSixtySeconds) {
    // 20 updates 4 s apart: the download doubles from update 10 on.
    double expectedDown = 0;
    for (int i = 0; i < 20; ++i) {
        const double down = i < 10 ? 5 : 10;
        const afx::Control list = Connections({WithRates(kSsh, i < 10 ? u"5.00" : u"10.00", u"1.00")});
        Update(list, 4 * i);
        if (i > 0) expectedDown += down * 4;  // the first update has no interval before it
    }
    const afx::Control list = Connections({kSsh});
    const auto& entry = Of(list, 0);
    EXPECT_DOUBLE_EQ(entry.downKB, expectedDown);
    EXPECT_DOUBLE_EQ(entry.upKB, 19 * 4.0);
    const wxui::RateHistory::Rates rates = m_history.RatesOf(entry);
    // The last 15 slots: updates 5 to 19, the last ten at the doubled rate.
    for (size_t slot = 0; slot < 15; ++slot) {
        EXPECT_NEAR(rates.down[slot], slot < 5 ? 5 : 10, 0.45) << slot;
        EXPECT_NEAR(rates.up[slot], 1, 0.05) << slot;
    }
    EXPECT_EQ(wxui::Sparkline(rates), CString(u"▅▅▅▅▅██████████"));
    EXPECT_EQ(wxui::ViewColumnText(m_history, &entry, wxui::kDownloadedColumn), CString(u"580.0 KB"));
}

TEST_F(RateHistoryTest, SlotsWithoutUpdatesAndPausesCountNothing) {
    Update(Connections({kSsh}), 0);
    Update(Connections({kSsh}), 4);
    // The page was hidden for a minute: its next rate counts for the longest interval only.
    Update(Connections({kSsh}), 64);
    const afx::Control list = Connections({kSsh});
    const auto& entry = Of(list, 0);
    EXPECT_DOUBLE_EQ(entry.downKB, 2.0 * 4 + 2.0 * 8);
    const wxui::RateHistory::Rates rates = m_history.RatesOf(entry);
    EXPECT_NEAR(rates.down.back(), 2, 0.1);
    for (size_t slot = 0; slot + 1 < 15; ++slot) EXPECT_EQ(rates.down[slot], 0) << slot;
}

TEST_F(RateHistoryTest, ConnectionsKeepTheirHistoryWhereverThePagePutsThem) {
    Update(Connections({kSsh, kWeb}), 0);
    Update(Connections({kSsh, kWeb}), 4);
    // A new connection comes first and the rates change: each row still has its own totals.
    const afx::Control moved = Connections({kWeb2, WithRates(kWeb, u"20.00", u""), kSsh});
    Update(moved, 8);
    EXPECT_DOUBLE_EQ(Of(moved, 0).downKB, 30.0 * 4);
    EXPECT_DOUBLE_EQ(Of(moved, 1).downKB, 10.0 * 4 + 20.0 * 4);
    EXPECT_DOUBLE_EQ(Of(moved, 2).downKB, 2.0 * 8);

    // The ssh connection goes: it keeps its final totals; it comes back and goes on from them.
    const uint64_t ssh = m_history.KeyOf(moved.rows[2]);
    Update(Connections({kWeb2, kWeb}), 12);
    ASSERT_NE(m_history.OfGone(ssh), nullptr);
    EXPECT_DOUBLE_EQ(m_history.OfGone(ssh)->downKB, 2.0 * 8);
    Update(Connections({kWeb2, kWeb}), 16);
    EXPECT_DOUBLE_EQ(m_history.OfGone(ssh)->downKB, 2.0 * 8);
    const afx::Control back = Connections({kSsh, kWeb2, kWeb});
    Update(back, 20);
    EXPECT_DOUBLE_EQ(Of(back, 0).downKB, 2.0 * 8 + 2.0 * 4);
    EXPECT_EQ(m_history.OfGone(ssh), nullptr);
}

// An entry names its slot by 16 bits: a connection back after 2^16 slots and one more (three
// days) has no history from before, only its totals.
TEST_F(RateHistoryTest, AConnectionBackAfterDaysHasItsTotalsAndNoOldHistory) {
    Update(Connections({kSsh, kWeb}), 0);
    Update(Connections({kSsh, kWeb}), 4);
    Update(Connections({kWeb}), 8);
    const afx::Control back = Connections({kSsh, WithRates(kWeb, u"", u"")});
    Update(back, 4 * (65536 + 1));
    EXPECT_DOUBLE_EQ(Of(back, 0).downKB, 2.0 * 4 + 2.0 * 8);
    const wxui::RateHistory::Rates rates = m_history.RatesOf(Of(back, 0));
    for (size_t slot = 0; slot + 1 < 15; ++slot) EXPECT_EQ(rates.down[slot], 0) << slot;
    EXPECT_EQ(wxui::Sparkline(m_history.RatesOf(Of(back, 1))), CString());
}

TEST_F(RateHistoryTest, EqualRowsCountOneByOne) {
    Update(Connections({kSsh, kSsh}), 0);
    Update(Connections({kSsh, kSsh}), 4);
    const afx::Control one = Connections({kSsh});
    Update(one, 8);
    EXPECT_DOUBLE_EQ(Of(one, 0).downKB, 2.0 * 8);
    EXPECT_NE(m_history.OfGone(m_history.KeyOf(one.rows[0])), nullptr);
}

TEST_F(RateHistoryTest, ProgramsGroupTheirConnectionsWithSumsAndFollowTheSort) {
    const CString language = afx::CurrentTextLanguage();
    afx::SetTextLanguage(u"en");
    const afx::Control list = Connections({kWeb, kSsh, kWeb2});
    Update(list, 0);
    Update(list, 4);
    wxui::ProgramGroups groups;
    groups.Build(list, {0, 1, 2}, m_columns, m_history, -1, true);
    ASSERT_EQ(groups.Groups().size(), 2u);
    // First seen first; the first column counts the connections.
    const auto& web = groups.Groups()[0];
    EXPECT_THAT(web.modelRows, testing::ElementsAre(0, 2));
    const std::vector<CString> webCells = {u"2", u"firefox", u"", u"", u"", u"40.00", u"0.50", u"/usr/lib/firefox/firefox",
                                           u"", u"160.0 KB", u"2.0 KB"};
    EXPECT_EQ(web.cells, webCells);
    EXPECT_EQ(groups.Groups()[1].cells[0], CString(u"1"));

    // Sorted by the download rate, descending; then by the count, ascending; a filter's rows only.
    groups.Build(list, {0, 1, 2}, m_columns, m_history, 5, false);
    EXPECT_EQ(groups.Groups()[0].cells[1], CString(u"firefox"));
    groups.Build(list, {0, 1, 2}, m_columns, m_history, 0, true);
    EXPECT_EQ(groups.Groups()[0].cells[1], CString(u"sshd"));
    groups.Build(list, {2}, m_columns, m_history, -1, true);
    ASSERT_EQ(groups.Groups().size(), 1u);
    EXPECT_EQ(groups.Groups()[0].cells[5], CString(u"30.00"));

    // Expanded, a program shows its connections under it, also after the next build.
    groups.Build(list, {0, 1, 2}, m_columns, m_history, -1, true);
    EXPECT_EQ(groups.Rows().size(), 2u);
    groups.Toggle(0);
    groups.Build(list, {0, 1, 2}, m_columns, m_history, -1, true);
    const std::vector<std::pair<int, int>> expanded = {{0, -1}, {0, 0}, {0, 2}, {1, -1}};
    ASSERT_EQ(groups.Rows().size(), expanded.size());
    for (size_t i = 0; i < expanded.size(); ++i) {
        EXPECT_EQ(groups.Rows()[i].group, expanded[i].first);
        EXPECT_EQ(groups.Rows()[i].modelRow, expanded[i].second);
    }

    // The table to export: the page's columns and the totals, the rows as shown.
    const table_export::Table grouped = wxui::ShownTable(list, m_history, {0, 1, 2}, &groups);
    ASSERT_EQ(grouped.titles.size(), 10u);
    EXPECT_EQ(grouped.titles[8], CString(u"Downloaded"));
    ASSERT_EQ(grouped.rows.size(), 4u);
    EXPECT_TRUE(grouped.rows[0].program);
    EXPECT_EQ(grouped.rows[0].cells[8], CString(u"160.0 KB"));
    EXPECT_FALSE(grouped.rows[1].program);
    EXPECT_EQ(grouped.rows[2].cells[2], CString(u"192.0.2.1:50418"));
    EXPECT_EQ(grouped.rows[2].cells[8], CString(u"120.0 KB"));
    const table_export::Table flat = wxui::ShownTable(list, m_history, {2, 0}, nullptr);
    EXPECT_FALSE(flat.grouped);
    ASSERT_EQ(flat.rows.size(), 2u);
    EXPECT_EQ(flat.rows[1].cells[2], CString(u"192.0.2.1:50412"));
    EXPECT_EQ(flat.rows[1].cells[9], CString(u"2.0 KB"));
    afx::SetTextLanguage(language);
}

TEST(DataAmount, ReadsAsAPersonReadsIt) {
    const std::vector<std::pair<double, std::u16string>> cases = {
        {0, u"0 B"}, {0.5, u"512 B"}, {1.5, u"1.5 KB"}, {1024 * 12.25, u"12.2 MB"}, {1024.0 * 1024 * 1.5, u"1.50 GB"}};
    for (const auto& [kilobytes, text] : cases) EXPECT_EQ(wxui::DataAmount(kilobytes), CString(text)) << kilobytes;
}

}  // namespace
