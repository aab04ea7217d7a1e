// What a list view marks of its own from one state of the page's rows to the next: rows that are
// new are highlighted for a few seconds, and rows the person saw that are gone stay where they
// were for a moment, greyed and fading (ghost rows), then go. Ghost rows are the view's only:
// they are never selected and never reach the model.
//
// A row is told apart from the others without the page's help by its identity: its first cell
// and its cells in the columns that hold addresses (a connection's protocol and endpoints), or,
// in a list without such columns, all of its cells. Rates, states and a process the page fills
// in later leave a connection the same row. Lists longer than kLimit rows are not marked: a
// comparison walks every row, and a refresh there changes more rows than a person can follow.
#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "afx/control_model.h"
#include "wxui/list_row_order.h"

namespace wxui {

// The rows a list view shows: those of its order, with ghost rows placed among them.
class ShownRows {
public:
    // ghostsBefore: for each ghost in shown order the order row it stands before (not
    // decreasing; orderCount for the end).
    void Place(int orderCount, std::vector<int> ghostsBefore);
    int Count() const { return m_orderCount + static_cast<int>(m_before.size()); }
    int OrderCount() const { return m_orderCount; }
    // The order row shown at a shown row; -1 for a ghost or out of range.
    int OrderRow(int shownRow) const;
    // The ghost shown at a shown row; -1 for an order row or out of range.
    int GhostAt(int shownRow) const;
    // The shown row of an order row; -1 out of range.
    int ShownRow(int orderRow) const;
    int GhostCount() const { return static_cast<int>(m_before.size()); }
    int ShownRowOfGhost(int ghost) const { return m_before[static_cast<size_t>(ghost)] + ghost; }

private:
    int m_orderCount = 0;
    std::vector<int> m_before;
};

// Which columns make a row's identity, learnt from the rows once per set of columns.
class RowIdentity {
public:
    // False where the identity may not be the one the last call left, so that keys made with it
    // no longer hold.
    bool Follow(const std::vector<afx::ListColumn>& columns, const std::vector<afx::ListRow>& rows);
    uint64_t KeyOf(const afx::ListRow& row) const;

private:
    std::vector<CString> m_titles;
    bool m_learnt = false;
    std::vector<int> m_columns;  // empty: every column
};

class RowMarks {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kNewFor = std::chrono::seconds(3);
    static constexpr Clock::duration kGoneFor = std::chrono::seconds(2);
    static constexpr size_t kLimit = 10000;
    static constexpr size_t kMostGhosts = 64;

    // The list's rows changed (order: the view's order of them, already updated): rows with a
    // new identity are marked, rows seen and now gone become ghosts where they were shown.
    // Nothing is new where the last state had no rows.
    void Compare(const afx::Control& list, const ListRowOrder& order, Clock::time_point now);
    // The person changed the order (sort, filter): the ghosts and the rows seen are dropped.
    void Forget();
    // Drops the marks that have faded; true when ghosts went, so the shown rows changed.
    bool Expire(Clock::time_point now);
    // Anything still fading.
    bool Fading() const { return !m_newSince.empty() || !m_ghosts.empty(); }
    // The rows on screen now, shown rows first to first + count - 1, as the next comparison's
    // rows seen.
    void Remember(const afx::Control& list, const ListRowOrder& order, int first, int count);

    const ShownRows& Shown() const { return m_shown; }
    const std::vector<CString>* GhostCells(int shownRow) const;
    // The identity of the row a ghost stands for; 0 for none.
    uint64_t GhostKey(int shownRow) const;
    // How far a mark has faded, from 0 (just now) to 1; -1 without a mark.
    double NewFade(int modelRow, Clock::time_point now) const;
    double GhostFade(int shownRow, Clock::time_point now) const;

private:
    struct Seen {
        uint64_t key;
        int occurrence;  // among the rows of the same identity, in model order
        int shownRow;
        std::vector<CString> cells;
    };
    struct Ghost {
        uint64_t key;
        std::vector<CString> cells;
        Clock::time_point gone;
        int shownRow;
    };
    void PlaceGhosts(int orderCount);
    void Clear();

    RowIdentity m_identity;
    bool m_hadRows = false;
    std::vector<uint64_t> m_keys;       // per model row, as last compared
    std::vector<uint64_t> m_keyStamps;  // the rows' stamps their keys were made at
    std::vector<int> m_occurrences;     // per model row
    std::unordered_map<uint64_t, int> m_counts;
    std::unordered_map<uint64_t, Clock::time_point> m_newSince;
    std::vector<Seen> m_seen;
    std::vector<Ghost> m_ghosts;        // in shown order
    ShownRows m_shown;
};

}  // namespace wxui
