#include "wxui/list_row_order.h"

#include <algorithm>
#include <utility>

namespace wxui {
namespace {

std::u16string FoldCase(const std::u16string& text) {
    std::u16string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
    return folded;
}

// Where more ranks changed than one in this many, the last order is as a rule no longer sorted:
// checking it would cost about as much as the sort.
constexpr size_t kFewChanged = 8;

const CString& Cell(const afx::ListRow& row, int column) {
    static const CString blank;
    return column >= 0 && column < static_cast<int>(row.cells.size()) ? row.cells[static_cast<size_t>(column)] : blank;
}

bool Contains(const afx::ListRow& row, const std::u16string& folded) {
    const auto same = [](char16_t cell, char16_t wanted) { return Folded(cell) == wanted; };
    return std::any_of(row.cells.begin(), row.cells.end(), [&](const CString& cell) {
        return std::search(cell.str().begin(), cell.str().end(), folded.begin(), folded.end(), same) != cell.str().end();
    });
}

// Whether the last order holds exactly the rows now shown (ascending, all below count).
bool SameRows(const std::vector<int>& last, const std::vector<int>& ascending, size_t count) {
    if (last.size() != ascending.size()) return false;
    if (ascending.size() == count) return std::all_of(last.begin(), last.end(), [count](int row) { return static_cast<size_t>(row) < count; });
    std::vector<bool> shown(count);
    for (const int row : ascending) shown[static_cast<size_t>(row)] = true;
    return std::all_of(last.begin(), last.end(), [&](int row) { return static_cast<size_t>(row) < count && shown[static_cast<size_t>(row)]; });
}

}  // namespace

ListRowOrder::ListRowOrder() = default;
ListRowOrder::~ListRowOrder() = default;

void ListRowOrder::SortBy(int column, bool ascending) {
    if (column != m_column) m_stamps.clear();
    m_column = column;
    m_ascending = ascending;
    m_sorted.clear();
}

void ListRowOrder::SetFilter(const std::u16string& text) { m_filter = FoldCase(text); }

// A refresh rewrites every row, as a rule with the texts it had, which leaves their stamps: a rank
// is read again only where the row's stamp changed (or was never given), and an order the new
// ranks leave sorted stays without sorting again.
void ListRowOrder::UpdateKeys(const std::vector<afx::ListRow>& rows) {
    constexpr size_t kAhead = 16;  // the row's cells come from memory of their own
    m_stamps.resize(rows.size());
    m_ranks.resize(rows.size());
    m_changedRanks = 0;
    m_inexactRanks = 0;
    const auto column = static_cast<size_t>(m_column);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size() && column < rows[i + kAhead].cells.size())
            __builtin_prefetch(&rows[i + kAhead].cells[column]);
        const uint64_t stamp = rows[i].cellsStamp;
        if (i >= m_keyCount || stamp == 0 || stamp != m_stamps[i]) {
            m_stamps[i] = stamp;
            m_ranks[i] = RankOf(Cell(rows[i], m_column));
            ++m_changedRanks;
        }
        m_inexactRanks += !m_ranks[i].exact;
    }
    m_keyCount = rows.size();
}

void ListRowOrder::Update(const std::vector<afx::ListRow>& rows) {
    m_modelCount = rows.size();
    m_modelRowOf.clear();
    m_viewRowOf.clear();
    if (m_stamps.empty()) m_keyCount = 0;
    if (IsIdentity()) return;
    for (size_t i = 0; i < rows.size(); ++i)
        if (m_filter.empty() || Contains(rows[i], m_filter)) m_modelRowOf.push_back(static_cast<int>(i));
    if (m_column >= 0) {
        UpdateKeys(rows);
        SortRows(rows);
        m_sorted = m_modelRowOf;
    }
    m_viewRowOf.assign(rows.size(), -1);
    for (size_t view = 0; view < m_modelRowOf.size(); ++view) m_viewRowOf[static_cast<size_t>(m_modelRowOf[view])] = static_cast<int>(view);
}

RankedRow ListRowOrder::Ranked(int row) const {
    const CellRank& rank = m_ranks[static_cast<size_t>(row)];
    const auto shownRow = static_cast<uint32_t>(row);
    if (rank.kind == CellRank::Blank || m_ascending) return {rank.value, shownRow, rank.kind};  // blank last either way
    return {~rank.value, shownRow, 2u - rank.kind};
}

// By rank, by the whole cells where the ranks cannot tell, and ties in the model's order.
bool ListRowOrder::Before(const std::vector<afx::ListRow>& rows, const RankedRow& a, const RankedRow& b) const {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.value != b.value) return a.value < b.value;
    if (!(m_ranks[a.row].exact && m_ranks[b.row].exact)) {
        const int order = CompareCells(Cell(rows[a.row], m_column), Cell(rows[b.row], m_column));
        if (order != 0) return m_ascending ? order < 0 : order > 0;
    }
    return a.row < b.row;
}

// The last order, where it holds the same rows, is kept when no rank changed, and where few did
// it is checked in one pass that stops at the first row out of order. Else the rows, in the
// model's order, are sorted by their ranks in linear time, and the runs of equal ranks that are
// not exact by their whole cells (equal exact ranks are in the model's order already).
void ListRowOrder::SortRows(const std::vector<afx::ListRow>& rows) {
    const bool fewChanged = m_changedRanks <= m_modelRowOf.size() / kFewChanged;
    if (SameRows(m_sorted, m_modelRowOf, m_modelCount) && (m_changedRanks == 0 || (fewChanged && LastOrderHolds(rows)))) {
        m_modelRowOf = m_sorted;
        return;
    }
    m_ranked.clear();
    for (const int row : m_modelRowOf) m_ranked.push_back(Ranked(row));
    SortByRank(m_ranked, m_spare);
    if (m_inexactRanks > 0) SortTies(rows);
    for (size_t i = 0; i < m_ranked.size(); ++i) m_modelRowOf[i] = static_cast<int>(m_ranked[i].row);
}

bool ListRowOrder::LastOrderHolds(const std::vector<afx::ListRow>& rows) const {
    for (size_t i = 1; i < m_sorted.size(); ++i)
        if (!Before(rows, Ranked(m_sorted[i - 1]), Ranked(m_sorted[i]))) return false;
    return true;
}

// A run out of order has its whole keys read once, not at each comparison.
void ListRowOrder::SortTies(const std::vector<afx::ListRow>& rows) {
    const auto before = [&](const RankedRow& a, const RankedRow& b) { return Before(rows, a, b); };
    const auto equal = [](const RankedRow& a, const RankedRow& b) { return a.kind == b.kind && a.value == b.value; };
    for (auto first = m_ranked.begin(); first != m_ranked.end();) {
        auto last = std::find_if_not(first + 1, m_ranked.end(), [&](const RankedRow& row) { return equal(row, *first); });
        if (!std::is_sorted(first, last, before)) SortRun(rows, first, last);
        first = last;
    }
}

void ListRowOrder::SortRun(const std::vector<afx::ListRow>& rows, std::vector<RankedRow>::iterator first,
                           std::vector<RankedRow>::iterator last) {
    m_tieKeys.clear();
    for (auto it = first; it != last; ++it) m_tieKeys.emplace_back(KeyOf(Cell(rows[it->row], m_column)), it->row);
    std::sort(m_tieKeys.begin(), m_tieKeys.end(), [this](const auto& a, const auto& b) {
        const int order = a.first.Compare(b.first);
        if (order != 0) return m_ascending ? order < 0 : order > 0;
        return a.second < b.second;
    });
    for (const auto& [key, row] : m_tieKeys) (first++)->row = row;
}

int ListRowOrder::Count() const { return IsIdentity() ? static_cast<int>(m_modelCount) : static_cast<int>(m_modelRowOf.size()); }

int ListRowOrder::ModelRow(int viewRow) const {
    if (viewRow < 0 || viewRow >= Count()) return -1;
    return IsIdentity() ? viewRow : m_modelRowOf[static_cast<size_t>(viewRow)];
}

int ListRowOrder::ViewRow(int modelRow) const {
    if (modelRow < 0 || modelRow >= static_cast<int>(m_modelCount)) return -1;
    return IsIdentity() ? modelRow : m_viewRowOf[static_cast<size_t>(modelRow)];
}

}  // namespace wxui
