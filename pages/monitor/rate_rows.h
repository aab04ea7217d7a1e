// Puts one rate list into the connection list.
//
// The rows from the top up to the first row whose protocol begins with "UDP" (any case) are the
// TCP block; the rest is the UDP block. A TCP entry sets the rates of the first TCP-block row with
// its local and remote texts; failing that it gets a new row at the end of the TCP block, which
// borrows icon, state and path from the last row with its local text (a UDP-block row before a
// TCP-block one). A UDP entry sets the rates of the first UDP-block row with its local text;
// failing that it gets a new row at the end of the list, with icon, process and path of the last
// TCP-block row with its local text. New rows count for the entries after them. Texts compare
// exactly; the rate text "0.00" shows as an empty cell.
//
// The answer's texts go into hash tables, each listed row is looked up in them once, and the new
// rows are inserted in one step per block, so the cost grows with rows plus entries, not with
// their product.
#pragma once

#include "afx/controls.h"
#include "pages/monitor/rate_answer.h"

namespace monitor {

void ApplyTrafficRates(CListCtrl& list, CImageList& icons, const RateAnswer& answer);

}  // namespace monitor
