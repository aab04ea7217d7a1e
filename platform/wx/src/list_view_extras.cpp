/*
 * Dragged widths are kept by column index, so they hold only while the titles stay the same:
 * Follow has to see the current columns before WidthOf is asked.
 */
#include "list_view_extras.h"

#include "wxui/text.h"

namespace wxui {

void UserColumnWidths::Follow(const std::vector<afx::ListColumn>& columns) {
    std::vector<CString> titles;
    for (const afx::ListColumn& column : columns) titles.push_back(column.title);
    // Titles alone decide: new widths or formats from the page keep the dragged ones.
    if (titles == m_titles) return;
    m_titles = std::move(titles);
    m_widths.clear();
}

int UserColumnWidths::WidthOf(int column, int otherwise) const {
    const auto it = m_widths.find(column);
    return it == m_widths.end() ? otherwise : it->second;
}

wxString RowsAsText(const afx::Control& list, const std::vector<int>& modelRows) {
    const auto line = [](const std::vector<CString>& cells, size_t count) {
        wxString text;
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) text += '\t';
            // A short row still gets its tabs, so later cells stay under their titles: one cell
            // "a" under three titles gives "a\t\t".
            if (i >= cells.size()) continue;
            // A tab or line break inside a cell would split it.
            wxString cell = ToWx(cells[i]);
            cell.Replace("\t", " ");
            cell.Replace("\n", " ");
            text += cell;
        }
        return text + '\n';
    };
    std::vector<CString> titles;
    for (const afx::ListColumn& column : list.columns) titles.push_back(column.title);
    wxString text = line(titles, titles.size());
    for (const int row : modelRows)
        if (row >= 0 && row < static_cast<int>(list.rows.size())) text += line(list.rows[static_cast<size_t>(row)].cells, titles.size());
    return text;
}

}  // namespace wxui
