/*
 * Implements the list control as a view of its Control model: rows, columns, styles and scroll
 * position live there, and without a model the calls return a neutral value or do nothing. Setters
 * check the index, write to the model and, where the view is affected, report the kind of change
 * through Changed. A row may hold fewer cells than there are columns, and a missing cell reads as
 * empty text. Code here that alters a row's cells calls StampCells on that row before reporting
 * the change. Geometry comes from the dialog template and fixed row and header heights.
 */
#include <algorithm>
#include <utility>

#include "afx/controls.h"
#include "afx/window_system.h"

namespace {
constexpr int kCellPadding = 12;
}

// Also false without a model, so m_control may be used unchecked once this has returned true.
bool CListCtrl::ValidRow(int row) const {
    return m_control && row >= 0 && row < static_cast<int>(m_control->rows.size());
}

DWORD CListCtrl::GetExtendedStyle() const { return m_control ? m_control->extendedStyle : 0; }

// Replaces the whole style word and merges nothing: setting LVS_EX_GRIDLINES alone turns check
// boxes off. To add a style, combine it with GetExtendedStyle. The old word is returned so that it
// can be put back.
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
    if (!m_control) return 0;
    const DWORD previous = m_control->extendedStyle;
    m_control->extendedStyle = style;
    Changed(afx::Change::State);
    return previous;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int kind) {
    if (!m_control || kind != LVSIL_SMALL) return nullptr;
    CImageList* previous = m_control->smallImages;
    // The old list is released before the new one is registered, so setting the same list again
    // leaves this control registered as its user. The lists are not deleted here; the old one goes
    // back to the caller.
    if (previous) previous->RemoveUser(m_control);
    m_control->smallImages = images;
    if (images) images->AddUser(m_control, m_owner);
    Changed(afx::Change::Images);
    return previous;
}

int CListCtrl::InsertColumn(int column, const CString& title, int format, int width) {
    if (!m_control || column < 0) return -1;
    auto& columns = m_control->columns;
    column = std::min(column, static_cast<int>(columns.size()));
    columns.insert(columns.begin() + column, afx::ListColumn{title, format, std::max(width, 0)});
    for (auto& row : m_control->rows) {
        // A row with cells a and b becomes a, empty, b when column 1 is inserted. A row that ends
        // before the new column needs no cell, since a missing one already reads as empty.
        if (static_cast<int>(row.cells.size()) > column) row.cells.insert(row.cells.begin() + column, CString());
        m_control->StampCells(row);
    }
    Changed(afx::Change::Columns);
    return column;
}

BOOL CListCtrl::DeleteColumn(int column) {
    if (!m_control || column < 0 || column >= static_cast<int>(m_control->columns.size())) return FALSE;
    m_control->columns.erase(m_control->columns.begin() + column);
    for (auto& row : m_control->rows) {
        // The cell goes with its column so that the texts to the right stay under their own
        // titles; a shorter row has nothing to remove.
        if (static_cast<int>(row.cells.size()) > column) row.cells.erase(row.cells.begin() + column);
        m_control->StampCells(row);
    }
    Changed(afx::Change::Columns);
    return TRUE;
}

// The header object is a member rebuilt on each call, so the pointer belongs to this control and
// must not be deleted or used after the control is gone.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
    m_header = CHeaderCtrl(m_control);
    return m_control ? &m_header : nullptr;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    if (!m_control || column < 0 || column >= static_cast<int>(m_control->columns.size())) return FALSE;
    // Measures the texts present now; later changes to them do not resize the column. The title
    // counts only with LVSCW_AUTOSIZE_USEHEADER. For a widest text of 80 and images 16 wide,
    // column 0 gets 80 + 12 + 16 + 4 = 112 and another column 92.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        auto& system = afx::CurrentWindowSystem();
        int widest = width == LVSCW_AUTOSIZE_USEHEADER ? system.TextWidth(m_control->columns[static_cast<size_t>(column)].title) : 0;
        for (const auto& row : m_control->rows)
            if (static_cast<int>(row.cells.size()) > column)
                widest = std::max(widest, system.TextWidth(row.cells[static_cast<size_t>(column)]));
        width = widest + kCellPadding + (column == 0 && m_control->smallImages ? m_control->smallImages->Width() + 4 : 0);
    }
    m_control->columns[static_cast<size_t>(column)].width = std::max(width, 0);
    Changed(afx::Change::Columns);
    return TRUE;
}

int CListCtrl::GetItemCount() const { return m_control ? static_cast<int>(m_control->rows.size()) : 0; }

// A row number past the end appends, so the caller should go on with the returned number and not
// the one it passed.
int CListCtrl::InsertItem(int row, const CString& text, int image) {
    if (!m_control || row < 0) return -1;
    auto& rows = m_control->rows;
    row = std::min(row, static_cast<int>(rows.size()));
    afx::ListRow inserted;
    inserted.cells.push_back(text);
    inserted.image = image;
    m_control->StampCells(inserted);
    rows.insert(rows.begin() + row, std::move(inserted));
    Changed(afx::Change::Rows);
    return row;
}

// Reports one change for the whole block, where repeated InsertItem calls report one for each row.
// The new rows have no cells until text is set.
int CListCtrl::InsertItems(int row, int count) {
    if (!m_control || row < 0 || count < 0) return -1;
    auto& rows = m_control->rows;
    row = std::min(row, static_cast<int>(rows.size()));
    afx::ListRow empty;
    m_control->StampCells(empty);  // the same for all: their cells are the same
    rows.insert(rows.begin() + row, static_cast<size_t>(count), empty);
    Changed(afx::Change::Rows);
    return row;
}

// The rows below move up by one, so a loop that deletes several must run from the last to the
// first.
BOOL CListCtrl::DeleteItem(int row) {
    if (!ValidRow(row)) return FALSE;
    m_control->rows.erase(m_control->rows.begin() + row);
    Changed(afx::Change::Rows);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    if (!m_control) return FALSE;
    m_control->rows.clear();
    m_control->topRow = 0;
    Changed(afx::Change::Rows);
    return TRUE;
}

// Copied into the cell's own storage, which a rewritten list mostly finds large enough. A row
// that has to grow first gets a copy, since the text may be one of its cells.
BOOL CListCtrl::SetItemText(int row, int column, const CString& text) {
    CString* cell = ExistingCell(row, column);
    // No existing cell means either an invalid position or a row still too short. The other
    // overload tells them apart, returning FALSE for the first and growing the row for the second.
    if (!cell) return SetItemText(row, column, CString(text));
    *cell = text;
    m_control->StampCells(m_control->rows[static_cast<size_t>(row)]);
    Changed(afx::Change::Cells);
    return TRUE;
}

BOOL CListCtrl::SetItemText(int row, int column, CString&& text) {
    if (!ValidCell(row, column)) return FALSE;
    auto& cells = m_control->rows[static_cast<size_t>(row)].cells;
    // Setting column 3 in a row with one cell grows it to four, with columns 1 and 2 empty.
    // Growing may move the cells, so references to them do not outlast this call.
    if (static_cast<int>(cells.size()) <= column) cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = std::move(text);
    m_control->StampCells(m_control->rows[static_cast<size_t>(row)]);
    Changed(afx::Change::Cells);
    return TRUE;
}

// The change is reported when the writer is handed out, before anything is written through it. The
// writer points into the row storage, so it must not be used after rows are inserted or deleted.
// An invalid row gives a writer with null pointers and no columns.
CListCtrl::RowWriter CListCtrl::WriteRow(int row) {
    if (!ValidRow(row)) return RowWriter(nullptr, nullptr, 0);
    Changed(afx::Change::Cells);
    return RowWriter(m_control, &m_control->rows[static_cast<size_t>(row)],
                     std::max<int>(1, static_cast<int>(m_control->columns.size())));
}

// Far enough ahead for the cells to have come by the time their texts are asked for, and the
// texts by the time the walk reaches them, in a walk that spends a few hundred instructions a row.
void CListCtrl::PrefetchAhead(int row) const {
    constexpr size_t kCellsAhead = 4, kTextsAhead = 2;
    if (!m_control || row < 0) return;
    const auto& rows = m_control->rows;
    // At row 10 this fetches the cell array of row 14 and the texts of row 12, whose cells were
    // requested when the walk was at row 8.
    if (const auto at = static_cast<size_t>(row) + kCellsAhead; at < rows.size()) {
        const auto& cells = rows[at].cells;
        const char* block = reinterpret_cast<const char*>(cells.data());
        for (size_t offset = 0; offset < cells.size() * sizeof(CString); offset += 64) __builtin_prefetch(block + offset);
    }
    if (const auto at = static_cast<size_t>(row) + kTextsAhead; at < rows.size())
        for (const CString& cell : rows[at].cells)
            if (cell.GetLength() > 0) __builtin_prefetch(cell.GetString());
}

// Column 0 is there before the first column is inserted.
bool CListCtrl::ValidCell(int row, int column) const {
    return ValidRow(row) && column >= 0 && column < std::max<int>(1, static_cast<int>(m_control->columns.size()));
}

// Null for an invalid position and also for a valid one the row has no cell for yet. The pointer
// holds until the row's cells or the rows themselves are moved.
CString* CListCtrl::ExistingCell(int row, int column) {
    if (!ValidCell(row, column)) return nullptr;
    auto& cells = m_control->rows[static_cast<size_t>(row)].cells;
    return column < static_cast<int>(cells.size()) ? &cells[static_cast<size_t>(column)] : nullptr;
}

CString CListCtrl::GetItemText(int row, int column) const { return ItemTextRef(row, column); }

// Avoids the copy GetItemText makes. The reference points into the row, so it must not be kept
// across changes to the list; a missing cell yields one shared empty string.
const CString& CListCtrl::ItemTextRef(int row, int column) const {
    static const CString kNoText;
    if (!ValidRow(row) || column < 0) return kNoText;
    const auto& cells = m_control->rows[static_cast<size_t>(row)].cells;
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : kNoText;
}

BOOL CListCtrl::SetItemImage(int row, int image) {
    if (!ValidRow(row)) return FALSE;
    m_control->rows[static_cast<size_t>(row)].image = image;
    Changed(afx::Change::Cells);
    return TRUE;
}

int CListCtrl::GetItemImage(int row) const { return ValidRow(row) ? m_control->rows[static_cast<size_t>(row)].image : -1; }

// Reports no change, unlike the setters for image and check.
BOOL CListCtrl::SetItemData(int row, DWORD_PTR data) {
    if (!ValidRow(row)) return FALSE;
    m_control->rows[static_cast<size_t>(row)].data = data;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int row) const { return ValidRow(row) ? m_control->rows[static_cast<size_t>(row)].data : 0; }

BOOL CListCtrl::SetCheck(int row, BOOL checked) {
    if (!ValidRow(row)) return FALSE;
    m_control->rows[static_cast<size_t>(row)].checked = checked != FALSE;
    Changed(afx::Change::Cells);
    return TRUE;
}

BOOL CListCtrl::GetCheck(int row) const {
    return ValidRow(row) && m_control->rows[static_cast<size_t>(row)].checked ? TRUE : FALSE;
}

// The mask chooses which bits are touched and state gives their values: state 0 with mask
// LVIS_SELECTED deselects the row and leaves the focus as it is. Row -1 means every row, each
// reporting its own change. Other rows are not deselected when one is selected.
BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask) {
    if (row == -1 && m_control) {
        for (int each = 0; each < GetItemCount(); ++each) SetItemState(each, state, mask);
        return TRUE;
    }
    if (!ValidRow(row)) return FALSE;
    if (mask & LVIS_SELECTED) m_control->rows[static_cast<size_t>(row)].selected = (state & LVIS_SELECTED) != 0;
    if (mask & LVIS_FOCUSED) {
        // There is one focused row for the whole list, so setting it takes the focus from another
        // row, while clearing it has an effect only on the row that holds it.
        if (state & LVIS_FOCUSED) m_control->focusedRow = row;
        else if (m_control->focusedRow == row) m_control->focusedRow = -1;
    }
    Changed(afx::Change::Selection);
    return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const {
    return ValidRow(row) && m_control->rows[static_cast<size_t>(row)].selected ? (LVIS_SELECTED & mask) : 0;
}

// The search begins after start, so -1 begins at the first row. With rows 1 and 4 selected,
// passing each answer back in gives 1, 4 and then -1.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    if (!m_control || !(flags & LVNI_SELECTED)) return -1;
    for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row)
        if (m_control->rows[static_cast<size_t>(row)].selected) return row;
    return -1;
}

// Counts whole rows only. The minimum of 1 keeps scrolling and paging working for a list with no
// height.
int CListCtrl::GetCountPerPage() const {
    CRect client;
    GetClientRect(&client);
    return std::max(1, (client.Height() - kHeaderHeight) / kRowHeight);
}

BOOL CListCtrl::EnsureVisible(int row, BOOL) {
    if (!ValidRow(row)) return FALSE;
    const int visibleRows = GetCountPerPage();
    int& top = m_control->topRow;
    // Scrolls no further than needed: with 10 visible rows and top 0, row 12 sets top to 3, so
    // rows 3 to 12 show, while row 5 leaves top alone.
    if (row < top) top = row;
    else if (row >= top + visibleRows) top = row - visibleRows + 1;
    // A view whose rows are not this geometry's scrolls the row itself into view.
    m_control->shownRow = row;
    // Counted up even when the same row is asked for twice, which shownRow alone could not show.
    ++m_control->showRowRequests;
    Changed(afx::Change::Selection);
    return TRUE;
}

void CListCtrl::SetSelectedColumn(int column) {
    if (!m_control) return;
    m_control->selectedColumn = column;
    Changed(afx::Change::Columns);
}

void CListCtrl::SetRedraw(BOOL redraw) {
    if (!m_control) return;
    // A flag and not a count: one call with TRUE ends the suspension however many calls with FALSE
    // came before. Changes made meanwhile still reach the model.
    m_control->redrawSuspended = redraw ? 0 : 1;
    if (redraw) Changed(afx::Change::Redraw);
}

void CListCtrl::GetClientRect(CRect* rect) const {
    if (!rect) return;
    *rect = {};
    if (!m_control || !m_control->tmpl) return;
    auto& system = afx::CurrentWindowSystem();
    constexpr int kBorder = 2;
    // Multiplies before dividing to keep the fraction: 200 units at a DialogUnitX4 of 6 give 300
    // pixels, less 2 for each border, so 296.
    rect->right = std::max(0, m_control->tmpl->width * system.DialogUnitX4() / 4 - 2 * kBorder);
    rect->bottom = std::max(0, m_control->tmpl->height * system.DialogUnitY8() / 8 - 2 * kBorder);
}

// A point in the header, left of the list or below the last row gives -1 and LVHT_NOWHERE. There
// is no right limit: a point beyond the check box and image counts as the label. The flags pointer
// may be null.
int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    UINT where = LVHT_NOWHERE;
    int row = -1;
    if (m_control && point.y >= kHeaderHeight && point.x >= 0) {
        const int candidate = (point.y - kHeaderHeight) / kRowHeight + m_control->topRow;
        if (candidate < GetItemCount()) {
            row = candidate;
            const bool boxes = (m_control->extendedStyle & LVS_EX_CHECKBOXES) != 0;
            const int iconRight = (boxes ? kCheckBoxRight : 0) + (m_control->smallImages ? m_control->smallImages->Width() + 2 : 0);
            if (boxes && point.x < kCheckBoxRight) where = LVHT_ONITEMSTATEICON;
            else if (point.x < iconRight) where = LVHT_ONITEMICON;
            else where = LVHT_ONITEMLABEL;
        }
    }
    if (flags) *flags = where;
    return row;
}
