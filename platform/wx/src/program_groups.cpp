/*
 * Gathers connection rows into one group per program, with summed rates and amounts, and lays the
 * groups out as a flat list of lines. Build makes the groups, sorts them and calls Lay; Toggle
 * opens or closes a group and lays the lines again without regrouping. Which groups are open is
 * remembered by key, not by position, so it outlasts a rebuild that reorders them.
 */
#include "wxui/program_groups.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <unordered_map>

#include "wxui/list_sort_key.h"
#include "wxui/text_hash.h"

namespace wxui {
namespace {

// A column of -1, or one past a short row's end, reads as blank. The blank is static because a
// reference to it is returned.
const CString& CellOf(const afx::ListRow& row, int column) {
    static const CString blank;
    return column >= 0 && static_cast<size_t>(column) < row.cells.size() ? row.cells[static_cast<size_t>(column)] : blank;
}

uint64_t ProgramKey(const CString& name, const CString& path) {
    TextHash hash;
    hash.Add(name.str());
    hash.Add(path.str());
    return hash.Value();
}

CString Formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    // Widens char by char, which suits the plain ASCII that the number formats give.
    return CString(std::u16string(text, text + std::char_traits<char>::length(text)));
}

}  // namespace

// The unit follows from the size: 0.5 gives "512 B", 1 gives "1.0 KB", 1536 gives "1.5 MB" and
// 1048576 gives "1.00 GB".
CString DataAmount(double kilobytes) {
    const double bytes = kilobytes * 1024;
    if (bytes < 1024) return Formatted("%.0f B", bytes);
    if (kilobytes < 1024) return Formatted("%.1f KB", kilobytes);
    if (kilobytes < 1024 * 1024) return Formatted("%.1f MB", kilobytes / 1024);
    return Formatted("%.2f GB", kilobytes / (1024 * 1024));
}

// As the page writes rates: two decimals, nothing for none.
CString RateText(double kbPerSecond) { return kbPerSecond >= 0.005 ? Formatted("%.2f", kbPerSecond) : CString(); }

// The rows must be valid indices into list.rows. A column may be -1 when the list lacks it,
// otherwise it must be below the number of the list's columns.
void ProgramGroups::Build(const afx::Control& list, const std::vector<int>& rows, const ConnectionColumns& columns,
                          const RateHistory& history, int sortColumn, bool ascending) {
    m_groups.clear();
    std::unordered_map<uint64_t, size_t> groupOf;
    groupOf.reserve(1024);
    for (const int row : rows) {
        const afx::ListRow& cells = list.rows[static_cast<size_t>(row)];
        const uint64_t key = ProgramKey(CellOf(cells, columns.name), CellOf(cells, columns.path));
        // The index offered is the one the next group will get: with three groups a new key maps
        // to 3, and the emplace_back below creates that element. A known key keeps its index.
        const auto [found, added] = groupOf.try_emplace(key, m_groups.size());
        if (added) {
            m_groups.emplace_back();
            m_groups.back().key = key;
            m_groups.back().cells.resize(list.columns.size());
            if (columns.name >= 0) m_groups.back().cells[static_cast<size_t>(columns.name)] = CellOf(cells, columns.name);
            if (columns.path >= 0) m_groups.back().cells[static_cast<size_t>(columns.path)] = CellOf(cells, columns.path);
        }
        // Taken only after the group was added, since growing the vector may move its elements.
        ProgramGroup& group = m_groups[found->second];
        group.modelRows.push_back(row);
        double rate = 0;
        // A cell that does not read as a number adds nothing to the sum.
        if (ReadsAsNumber(CellOf(cells, columns.download).str(), rate)) group.down += rate;
        if (ReadsAsNumber(CellOf(cells, columns.upload).str(), rate)) group.up += rate;
        if (const RateHistory::Entry* entry = history.OfRow(row)) group.downKB += entry->downKB, group.upKB += entry->upKB;
    }
    for (ProgramGroup& group : m_groups) {
        // The first column shows how many connections the program has.
        if (!group.cells.empty()) group.cells[0] = Formatted("%.0f", static_cast<double>(group.modelRows.size()));
        if (columns.download >= 0) group.cells[static_cast<size_t>(columns.download)] = RateText(group.down);
        if (columns.upload >= 0) group.cells[static_cast<size_t>(columns.upload)] = RateText(group.up);
        // The cells from here on lie past the list's own columns, and their order is what
        // sortColumn counts on: with 8 columns the history is 8, the amount down 9 and the amount
        // up 10.
        group.cells.emplace_back();  // the history column: a program has none of its own
        group.cells.push_back(DataAmount(group.downKB));
        group.cells.push_back(DataAmount(group.upKB));
    }
    // A negative column leaves the programs in the order their first rows came.
    if (sortColumn >= 0) {
        // Indices are sorted instead of the groups, so each group with its cells and rows is moved
        // just once, at the end.
        std::vector<size_t> order(m_groups.size());
        std::iota(order.begin(), order.end(), 0);
        const auto cell = [&](size_t group) -> const CString& {
            static const CString blank;
            const auto& cells = m_groups[group].cells;
            return static_cast<size_t>(sortColumn) < cells.size() ? cells[static_cast<size_t>(sortColumn)] : blank;
        };
        // Stable, so programs with equal cells keep their order of first appearance and do not
        // jump about between rebuilds of the same rows.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const CString &x = cell(a), &y = cell(b);
            // Blank cells last either way.
            if (x.IsEmpty() != y.IsEmpty()) return y.IsEmpty();
            const int compared = CompareCells(x, y);
            // Descending asks for greater rather than negating less: negated, equal cells would
            // each come before the other, which the sort does not allow.
            return ascending ? compared < 0 : compared > 0;
        });
        std::vector<ProgramGroup> sorted;
        sorted.reserve(m_groups.size());
        for (const size_t group : order) sorted.push_back(std::move(m_groups[group]));
        m_groups = std::move(sorted);
    }
    Lay();
}

// A line is a pair of group and model row, with -1 for the program's own line. With the first of
// two groups open and holding rows 4 and 7, the lines are {0,-1}, {0,4}, {0,7}, {1,-1}.
void ProgramGroups::Lay() {
    m_rows.clear();
    for (size_t group = 0; group < m_groups.size(); ++group) {
        m_rows.push_back({static_cast<int>(group), -1});
        if (m_expanded.contains(m_groups[group].key))
            for (const int row : m_groups[group].modelRows) m_rows.push_back({static_cast<int>(group), row});
    }
}

void ProgramGroups::Toggle(int group) {
    if (group < 0 || static_cast<size_t>(group) >= m_groups.size()) return;
    const uint64_t key = m_groups[static_cast<size_t>(group)].key;
    // erase returns how many keys it removed: 0 means the group was closed, so it is opened.
    if (!m_expanded.erase(key)) m_expanded.insert(key);
    Lay();
}

bool ProgramGroups::Expanded(int group) const {
    return group >= 0 && static_cast<size_t>(group) < m_groups.size() && m_expanded.contains(m_groups[static_cast<size_t>(group)].key);
}

}  // namespace wxui
