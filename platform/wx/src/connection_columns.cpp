#include "wxui/connection_columns.h"

#include <algorithm>

#include "wxui/list_sort_key.h"

namespace wxui {
namespace {

constexpr size_t kSample = 64;

const CString& CellOf(const afx::ListRow& row, size_t column) {
    static const CString blank;
    return column < row.cells.size() ? row.cells[column] : blank;
}

// Every non-blank cell of the sample passes, and at least one is there.
template <typename Test>
bool EveryCell(const afx::Control& list, size_t column, Test test) {
    bool any = false;
    for (size_t i = 0; i < std::min(kSample, list.rows.size()); ++i) {
        const CString& cell = CellOf(list.rows[i], column);
        if (cell.IsEmpty()) continue;
        if (!test(cell.str())) return false;
        any = true;
    }
    return any;
}

bool IsRate(std::u16string_view text) {
    double number = 0;
    return text.find(u'.') != std::u16string_view::npos && ReadsAsNumber(text, number);
}

std::u16string_view LastPart(std::u16string_view path) {
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

int NameColumn(const afx::Control& list, int path) {
    int best = -1;
    size_t bestCount = 0;
    for (size_t column = 0; column < list.columns.size(); ++column) {
        if (static_cast<int>(column) == path) continue;
        size_t count = 0;
        for (size_t i = 0; i < std::min(kSample, list.rows.size()); ++i) {
            const std::u16string_view name = LastPart(CellOf(list.rows[i], static_cast<size_t>(path)).str());
            if (!name.empty() && CellOf(list.rows[i], column).str() == name) ++count;
        }
        if (count > bestCount) best = static_cast<int>(column), bestCount = count;
    }
    return best;
}

}  // namespace

ConnectionColumns LearnConnectionColumns(const afx::Control& list) {
    ConnectionColumns found;
    const size_t count = list.columns.size();
    for (size_t column = 0; column + 1 < count && !found.HasRates(); ++column)
        if (EveryCell(list, column, IsRate) && EveryCell(list, column + 1, IsRate))
            found.download = static_cast<int>(column), found.upload = static_cast<int>(column + 1);
    for (size_t column = 0; column < count && found.path < 0; ++column)
        if (EveryCell(list, column, [](std::u16string_view text) { return text.front() == u'/'; })) found.path = static_cast<int>(column);
    if (found.path >= 0) found.name = NameColumn(list, found.path);
    return found;
}

}  // namespace wxui
