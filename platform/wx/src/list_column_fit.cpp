#include "list_column_fit.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/scrolwin.h>

namespace wxui {
namespace {

// How far from a divider a double click still means it, as the header's own drag takes it.
constexpr int kDividerReach = 4;
// What the list leaves on each side of a cell's text.
constexpr int kCellMargin = 6;

// The column whose right divider is at x of the header (scrolled along with the rows); -1 for none.
int ColumnEndingAt(const wxListCtrl& list, int x) {
    int end = 0;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        end += list.GetColumnWidth(column);
        if (std::abs(x - end) <= kDividerReach) return column;
    }
    return -1;
}

// The rows' window, which scrolls; the header follows its horizontal position.
const wxScrollHelper* RowsScroll(const wxListCtrl& list) {
    for (const wxWindow* child : list.GetChildren())
        if (const auto* scroll = dynamic_cast<const wxScrollHelper*>(child)) return scroll;
    return nullptr;
}

// The column whose divider is at a point of the header.
int DividerAt(const wxListCtrl& list, wxPoint point) {
    const wxScrollHelper* rows = RowsScroll(list);
    return ColumnEndingAt(list, rows ? rows->CalcUnscrolledPosition(point).x : point.x);
}

// The widest of the title and the cells of the rows on screen (a virtual list has no others at
// hand), with the room the list gives a cell around its text, its image and its check box.
int FittingWidth(wxListCtrl& list, int column) {
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    list.GetColumn(column, title);
    int widest = list.GetTextExtent(title.GetText()).x;
    const long top = std::max(0L, list.GetTopItem());
    const long end = std::min<long>(list.GetItemCount(), top + list.GetCountPerPage() + 1);
    for (long row = top; row < end; ++row) widest = std::max(widest, list.GetTextExtent(list.GetItemText(row, column)).x);
    int beside = 2 * kCellMargin;
    if (column == 0) {
        int width = 0, height = 0;
        if (const wxImageList* images = list.GetImageList(wxIMAGE_LIST_SMALL); images && images->GetImageCount() > 0)
            images->GetSize(0, width, height), beside += width + kCellMargin;
        if (list.HasCheckBoxes()) beside += wxRendererNative::Get().GetCheckBoxSize(&list).x + 2 * kCellMargin;
    }
    return widest + beside;
}

// Fitted as the person would drag it: the list view keeps the width as a dragged one.
void Fit(wxListCtrl& list, int column) {
    if (column >= list.GetColumnCount()) return;
    list.SetColumnWidth(column, FittingWidth(list, column));
    wxListEvent fitted(wxEVT_LIST_COL_END_DRAG, list.GetId());
    fitted.SetEventObject(&list);
    fitted.SetColumn(column);
    list.GetEventHandler()->ProcessEvent(fitted);
}

}  // namespace

void FitColumnsOnDividerDoubleClick(wxListCtrl& list) {
    for (wxWindow* child : list.GetChildren()) {
        // The list's two windows: the rows, which scroll, and the header.
        if (dynamic_cast<wxScrollHelper*>(child)) continue;
        // The double click's first press and release drag the divider by nothing, a width the
        // header applies at its next idle time: the column is fitted after that. The second press
        // is kept from the header, which would take it for another drag.
        auto column = std::make_shared<int>(-1);
        child->Bind(wxEVT_LEFT_DCLICK, [&list, column](wxMouseEvent& event) {
            *column = DividerAt(list, event.GetPosition());
            if (*column < 0) event.Skip();
        });
        child->Bind(wxEVT_IDLE, [&list, column](wxIdleEvent& event) {
            if (const int fitting = std::exchange(*column, -1); fitting >= 0) Fit(list, fitting);
            event.Skip();
        });
    }
}

}  // namespace wxui
