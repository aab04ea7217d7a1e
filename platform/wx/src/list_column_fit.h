// A double click on a column's right divider in a list's header fits the column to its
// contents and title, as the person would drag it; the list view keeps the width as a dragged one.
#pragma once

class wxListCtrl;

namespace wxui {

void FitColumnsOnDividerDoubleClick(wxListCtrl& list);

}  // namespace wxui
