/*
 * Finds which rows of a list are new and which went since the last comparison, and keeps the gone
 * ones for a while as ghosts among the rows shown. Remember records the painted rows, Compare
 * matches them by key and occurrence against the model's new rows, and PlaceGhosts hands the
 * ghosts' places to ShownRows, which maps shown rows to order rows and back. Compare needs an
 * order already updated for the same rows. Expire drops marks whose time is over.
 */
#include "wxui/list_row_marks.h"

#include <algorithm>

#include "wxui/text_hash.h"

namespace wxui {
namespace {

// Rows sampled to learn which columns hold addresses.
constexpr size_t kSampledRows = 64;

// 0 when the mark was set, 0.5 halfway, and 1 from the end on, as a mark can outlive its time
// until the next Expire.
double Faded(RowMarks::Clock::time_point since, RowMarks::Clock::time_point now, RowMarks::Clock::duration lasting) {
    return std::clamp(std::chrono::duration<double>(now - since) / std::chrono::duration<double>(lasting), 0.0, 1.0);
}

}  // namespace

// ghostsBefore holds, per ghost, the number of order rows above it. It must be ascending: OrderRow
// stops early and ShownRow searches by halves.
void ShownRows::Place(int orderCount, std::vector<int> ghostsBefore) {
    m_orderCount = orderCount;
    m_before = std::move(ghostsBefore);
}

int ShownRows::OrderRow(int shownRow) const {
    if (shownRow < 0 || shownRow >= Count()) return -1;
    // Ghost i is shown at m_before[i] + i: the ghosts shown before a row are those whose place
    // is below it.
    int ghosts = 0;
    // With places {1, 1, 3} and 4 order rows, the ghosts stand at shown rows 1, 2 and 5, so shown
    // row 3 is order row 1 and shown row 6 is order row 3.
    for (const int before : m_before) {
        const int at = before + ghosts;
        if (at == shownRow) return -1;
        if (at > shownRow) break;
        ++ghosts;
    }
    return shownRow - ghosts;
}

int ShownRows::GhostAt(int shownRow) const {
    for (size_t i = 0; i < m_before.size(); ++i)
        if (m_before[i] + static_cast<int>(i) == shownRow) return static_cast<int>(i);
    return -1;
}

int ShownRows::ShownRow(int orderRow) const {
    if (orderRow < 0 || orderRow >= m_orderCount) return -1;
    // A ghost whose place equals the row's stands above it, hence upper_bound: with places {1, 1,
    // 3}, order row 1 has two ghosts above it and is shown at 3.
    return orderRow + static_cast<int>(std::upper_bound(m_before.begin(), m_before.end(), orderRow) - m_before.begin());
}

// Returns whether keys made earlier still hold. They do not after new titles, nor on the call that
// learns the columns, since KeyOf then reads other cells. An empty list teaches nothing and leaves
// the learning to a later call.
bool RowIdentity::Follow(const std::vector<afx::ListColumn>& columns, const std::vector<afx::ListRow>& rows) {
    std::vector<CString> titles;
    for (const afx::ListColumn& column : columns) titles.push_back(column.title);
    const bool sameColumns = titles == m_titles;
    if (!sameColumns) {
        m_titles = std::move(titles);
        m_learnt = false;
    }
    if (m_learnt || rows.empty()) return sameColumns;
    m_learnt = true;
    m_columns.clear();
    for (size_t column = 1; column < m_titles.size(); ++column) {
        size_t filled = 0, addresses = 0;
        for (size_t row = 0; row < rows.size() && row < kSampledRows; ++row) {
            if (column >= rows[row].cells.size() || rows[row].cells[column].IsEmpty()) continue;
            ++filled;
            if (ReadsAsAddress(rows[row].cells[column])) ++addresses;
        }
        // More than half of the filled cells must read as addresses: 3 of 5 will do, 2 of 4 will
        // not.
        if (filled > 0 && 2 * addresses > filled) m_columns.push_back(static_cast<int>(column));
    }
    // The first column joins the key only beside address columns. With none found the list stays
    // empty, and KeyOf takes all cells.
    if (!m_columns.empty()) m_columns.insert(m_columns.begin(), 0);
    return false;
}

// With address columns learnt, a row keeps its key while its other cells change. Without them, a
// change to any cell makes it another row: the old one gone, the new one marked.
uint64_t RowIdentity::KeyOf(const afx::ListRow& row) const {
    TextHash hash;
    const auto addCell = [&](size_t column) { hash.Add(column < row.cells.size() ? std::u16string_view(row.cells[column].str()) : std::u16string_view()); };
    if (m_columns.empty())
        for (size_t column = 0; column < row.cells.size(); ++column) addCell(column);
    else
        for (const int column : m_columns) addCell(static_cast<size_t>(column));
    return hash.Value();
}

void RowMarks::Clear() {
    m_hadRows = false;
    m_keys.clear();
    m_keyStamps.clear();
    m_occurrences.clear();
    m_counts.clear();
    m_newSince.clear();
    m_seen.clear();
    m_ghosts.clear();
}

void RowMarks::Compare(const afx::Control& list, const ListRowOrder& order, Clock::time_point now) {
    const auto& rows = list.rows;
    // Past the limit nothing is kept, and with m_hadRows cleared the first comparison below it
    // again marks no row as new.
    if (rows.size() > kLimit) {
        Clear();
        PlaceGhosts(order.Count());
        return;
    }
    // A row with the stamp it had at its place last time has the key it had: only rows whose
    // cells changed are read.
    const size_t kept = m_identity.Follow(list.columns, rows) ? std::min(m_keys.size(), m_keyStamps.size()) : 0;
    std::unordered_map<uint64_t, int> counts;
    counts.reserve(rows.size());
    m_keys.resize(rows.size());
    m_keyStamps.resize(rows.size());
    m_occurrences.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint64_t stamp = rows[i].cellsStamp;
        // Stamp 0 says nothing about the cells, so such a row is read each time.
        const bool known = i < kept && stamp != 0 && stamp == m_keyStamps[i];
        const uint64_t key = known ? m_keys[i] : m_identity.KeyOf(rows[i]);
        m_keys[i] = key;
        m_keyStamps[i] = stamp;
        // Equal rows are told apart by number: where a key had 2 rows and now has 3, the third has
        // occurrence 2 and counts as new. The mark is kept by key, so its equals show it too.
        m_occurrences[i] = counts[key]++;
        if (!m_hadRows) continue;
        const auto before = m_counts.find(key);
        if (before == m_counts.end() || m_occurrences[i] >= before->second) m_newSince[key] = now;
    }
    for (const Seen& seen : m_seen) {
        const auto left = counts.find(seen.key);
        // Of two equal rows seen, numbered 0 and 1, with one left, number 1 is the one gone.
        if ((left != counts.end() && seen.occurrence < left->second) || m_ghosts.size() >= kMostGhosts) continue;
        m_ghosts.push_back({seen.key, seen.cells, now, seen.shownRow});
    }
    // Otherwise a second comparison before the next paint would make ghosts of the same rows
    // again.
    m_seen.clear();
    m_counts = std::move(counts);
    m_hadRows = !rows.empty();
    PlaceGhosts(order.Count());
}

// Each ghost keeps the shown row it had, as far as the rows shown now allow.
void RowMarks::PlaceGhosts(int orderCount) {
    std::stable_sort(m_ghosts.begin(), m_ghosts.end(), [](const Ghost& a, const Ghost& b) { return a.shownRow < b.shownRow; });
    std::vector<int> before;
    for (size_t i = 0; i < m_ghosts.size(); ++i) {
        // Taking off the ghosts above gives the order rows above: ghosts from shown rows 2 and 3
        // both get place 2 and show at 2 and 3 again. A shorter list pulls them up to its end.
        int place = std::clamp(m_ghosts[i].shownRow - static_cast<int>(i), 0, orderCount);
        // Two ghosts from shown row 4 would get places 4 and 3; the second is raised to 4, which
        // keeps the places ascending.
        if (!before.empty()) place = std::max(place, before.back());
        before.push_back(place);
        m_ghosts[i].shownRow = place + static_cast<int>(i);
    }
    m_shown.Place(orderCount, std::move(before));
}

// For a changed sort, filter or grouping, where the old places mean nothing. Marks of new rows
// stay, as they hang on keys.
void RowMarks::Forget() {
    m_seen.clear();
    m_ghosts.clear();
    PlaceGhosts(m_shown.OrderCount());
}

// True only when a ghost went, since that changes the number of rows shown and the caller must
// count again.
bool RowMarks::Expire(Clock::time_point now) {
    std::erase_if(m_newSince, [&](const auto& mark) { return now - mark.second >= kNewFor; });
    const size_t ghosts = m_ghosts.size();
    std::erase_if(m_ghosts, [&](const Ghost& ghost) { return now - ghost.gone >= kGoneFor; });
    if (m_ghosts.size() == ghosts) return false;
    PlaceGhosts(m_shown.OrderCount());
    return true;
}

// Reads the keys of the last Compare, so the model's rows must not have changed since. The cells
// are copied because the model will no longer have them when the row is gone.
void RowMarks::Remember(const afx::Control& list, const ListRowOrder& order, int first, int count) {
    m_seen.clear();
    for (int shown = std::max(0, first); shown < first + count && shown < m_shown.Count(); ++shown) {
        const int row = order.ModelRow(m_shown.OrderRow(shown));
        if (row < 0 || static_cast<size_t>(row) >= m_keys.size() || static_cast<size_t>(row) >= list.rows.size()) continue;
        m_seen.push_back({m_keys[static_cast<size_t>(row)], m_occurrences[static_cast<size_t>(row)], shown,
                          list.rows[static_cast<size_t>(row)].cells});
    }
}

const std::vector<CString>* RowMarks::GhostCells(int shownRow) const {
    const int ghost = m_shown.GhostAt(shownRow);
    return ghost >= 0 && static_cast<size_t>(ghost) < m_ghosts.size() ? &m_ghosts[static_cast<size_t>(ghost)].cells : nullptr;
}

uint64_t RowMarks::GhostKey(int shownRow) const {
    const int ghost = m_shown.GhostAt(shownRow);
    return ghost >= 0 && static_cast<size_t>(ghost) < m_ghosts.size() ? m_ghosts[static_cast<size_t>(ghost)].key : 0;
}

// -1 means no mark, which callers tell from a fade of 0, a mark just set.
double RowMarks::NewFade(int modelRow, Clock::time_point now) const {
    if (modelRow < 0 || static_cast<size_t>(modelRow) >= m_keys.size() || m_newSince.empty()) return -1;
    const auto mark = m_newSince.find(m_keys[static_cast<size_t>(modelRow)]);
    return mark == m_newSince.end() ? -1 : Faded(mark->second, now, kNewFor);
}

double RowMarks::GhostFade(int shownRow, Clock::time_point now) const {
    const int ghost = m_shown.GhostAt(shownRow);
    if (ghost < 0 || static_cast<size_t>(ghost) >= m_ghosts.size()) return -1;
    return Faded(m_ghosts[static_cast<size_t>(ghost)].gone, now, kGoneFor);
}

}  // namespace wxui
