// Which model row each row of a list view shows. The view may sort the rows by a column (numbers
// as numbers, addresses by address and port, other text without regard to case, blank cells last
// either way) and show only the rows that contain a filter text; the model and the page keep their
// own order. Ties keep the model's order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "afx/control_model.h"
#include "wxui/list_sort_key.h"
#include "wxui/rank_sort.h"

namespace wxui {

class ListRowOrder {
public:
    ListRowOrder();
    ~ListRowOrder();
    ListRowOrder(const ListRowOrder&) = delete;
    ListRowOrder& operator=(const ListRowOrder&) = delete;

    // column -1: the model's order.
    void SortBy(int column, bool ascending);
    int SortColumn() const { return m_column; }
    bool Ascending() const { return m_ascending; }
    // Rows with a cell that contains text (ASCII letters without regard to case); empty: all.
    void SetFilter(const std::u16string& text);
    const std::u16string& Filter() const { return m_filter; }
    // Neither sorted nor filtered: view row n is model row n.
    bool IsIdentity() const { return m_column < 0 && m_filter.empty(); }

    // Maps the rows anew; call whenever the model's rows or cells changed. A row that has at its
    // place the stamp it had there at the last update is taken to have the cells it had then.
    void Update(const std::vector<afx::ListRow>& rows);
    int Count() const;
    // -1 out of range.
    int ModelRow(int viewRow) const;
    // -1 when the row is filtered out or out of range.
    int ViewRow(int modelRow) const;
    // The model rows in the order shown; empty while the order is the identity.
    const std::vector<int>& ModelRows() const { return m_modelRowOf; }

private:
    void UpdateKeys(const std::vector<afx::ListRow>& rows);
    void SortRows(const std::vector<afx::ListRow>& rows);
    bool LastOrderHolds(const std::vector<afx::ListRow>& rows) const;
    RankedRow Ranked(int row) const;
    bool Before(const std::vector<afx::ListRow>& rows, const RankedRow& a, const RankedRow& b) const;
    void SortTies(const std::vector<afx::ListRow>& rows);
    void SortRun(const std::vector<afx::ListRow>& rows, std::vector<RankedRow>::iterator first,
                 std::vector<RankedRow>::iterator last);

    int m_column = -1;
    bool m_ascending = true;
    std::u16string m_filter;
    size_t m_modelCount = 0;
    std::vector<int> m_modelRowOf;  // empty while the order is the identity
    std::vector<int> m_viewRowOf;
    // The stamps of the rows as the sort column's ranks were read, the ranks, and the order they gave.
    std::vector<uint64_t> m_stamps;
    std::vector<CellRank> m_ranks;
    size_t m_keyCount = 0;
    size_t m_changedRanks = 0;  // at the last update
    size_t m_inexactRanks = 0;
    std::vector<int> m_sorted;
    // The shown rows with their ranks as they are sorted, and the sort's second buffer: kept to
    // spare allocating them at each update.
    std::vector<RankedRow> m_ranked;
    std::vector<RankedRow> m_spare;
    std::vector<std::pair<CellKey, uint32_t>> m_tieKeys;  // a run of equal ranks with its rows
};

}  // namespace wxui
