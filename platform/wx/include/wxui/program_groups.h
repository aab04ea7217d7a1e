// The rows of a list grouped by program: one row per program (its name and path), with the
// number of its connections, their summed rates and totals, expandable to the connections
// themselves. Groups are made from the rows the view shows (so a filter applies), keep their
// connections in the shown order, and follow the view's sort by their own cells (the count in
// the first column, name, path, rates and totals), ties in the order of first appearance.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "afx/control_model.h"
#include "wxui/connection_columns.h"
#include "wxui/rate_history.h"

namespace wxui {

struct ProgramGroup {
    uint64_t key = 0;           // the program's name and path
    std::vector<int> modelRows;  // its connections, in the shown order
    double down = 0, up = 0;     // KB/s
    double downKB = 0, upKB = 0;
    // One per column of the list, then the view's: history (blank) and totals.
    std::vector<CString> cells;
};

// One row of the grouped list: a program's, or a connection under its expanded program.
struct GroupedRow {
    int group = -1;
    int modelRow = -1;  // -1 for the program's own row
};

class ProgramGroups {
public:
    // rows: the model rows in the order shown. sortColumn indexes the group's cells (-1: none).
    void Build(const afx::Control& list, const std::vector<int>& rows, const ConnectionColumns& columns,
               const RateHistory& history, int sortColumn, bool ascending);
    const std::vector<ProgramGroup>& Groups() const { return m_groups; }
    const std::vector<GroupedRow>& Rows() const { return m_rows; }

    void Toggle(int group);
    bool Expanded(int group) const;

private:
    void Lay();

    std::vector<ProgramGroup> m_groups;
    std::vector<GroupedRow> m_rows;
    std::unordered_set<uint64_t> m_expanded;  // by program key: kept across refreshes
};

// A total in KB as a person reads it: "512 B", "1.5 KB", "12.3 MB", "1.02 GB".
CString DataAmount(double kilobytes);
CString RateText(double kbPerSecond);

}  // namespace wxui
