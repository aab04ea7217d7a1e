// What a list view keeps of its own besides the model: the column widths a person dragged, and
// the rows a person copies as text.
#pragma once

#include <map>
#include <vector>

#include "afx/control_model.h"

#include <wx/string.h>

namespace wxui {

// Widths a person gave the columns by dragging their borders. They outlive the page's own
// re-fitting of the widths, and are forgotten once the page's columns change.
class UserColumnWidths {
public:
    // Forgets the widths when the columns are others than last time.
    void Follow(const std::vector<afx::ListColumn>& columns);
    void Remember(int column, int width) { m_widths[column] = width; }
    // The person's width, else the given one.
    int WidthOf(int column, int otherwise) const;

private:
    std::vector<CString> m_titles;
    std::map<int, int> m_widths;
};

// The column titles and the given model rows, one line each, cells separated by tabs.
wxString RowsAsText(const afx::Control& list, const std::vector<int>& modelRows);

}  // namespace wxui
