// Random changes to a list's rows made as the list makes them: a row inserted (a quarter of them
// never stamped, as rows made without the list are), a row removed, or a cell given a new text,
// with a new stamp where its row had one.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "afx/control_model.h"

namespace netpages_test {

class StampedRowChanges {
public:
    StampedRowChanges(afx::Control& list, std::mt19937& random, std::vector<std::u16string> texts, size_t cells)
        : m_list(list), m_random(random), m_texts(std::move(texts)), m_cells(cells) {}

    const std::u16string& Pick() { return m_texts[m_random() % m_texts.size()]; }

    void ChangeOne() {
        std::vector<afx::ListRow>& rows = m_list.rows;
        switch (m_random() % 4) {
            case 0: {
                afx::ListRow row;
                for (size_t cell = 0; cell < m_cells; ++cell) row.cells.emplace_back(Pick());
                if (m_random() % 4 != 0) m_list.StampCells(row);
                rows.insert(rows.begin() + static_cast<long>(m_random() % (rows.size() + 1)), row);
                break;
            }
            case 1:
                if (!rows.empty()) rows.erase(rows.begin() + static_cast<long>(m_random() % rows.size()));
                break;
            default:
                if (rows.empty()) break;
                afx::ListRow& row = rows[m_random() % rows.size()];
                row.cells[m_random() % row.cells.size()] = Pick();
                if (row.cellsStamp != 0) m_list.StampCells(row);
                break;
        }
    }

private:
    afx::Control& m_list;
    std::mt19937& m_random;
    std::vector<std::u16string> m_texts;
    size_t m_cells;
};

}  // namespace netpages_test
