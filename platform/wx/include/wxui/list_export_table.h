// What a list view adds to the page's columns for connections (a history sparkline and the
// totals), and the rows as the view shows them as a table to export: the page's columns and the
// totals (the sparkline is a picture, left out), the rows in the order shown, by program where
// the view groups them.
#pragma once

#include <vector>

#include "afx/control_model.h"
#include "table_export/table_export.h"
#include "wxui/connection_columns.h"
#include "wxui/program_groups.h"
#include "wxui/rate_history.h"

namespace wxui {

enum ViewColumn { kHistoryColumn, kDownloadedColumn, kUploadedColumn, kViewColumns };

// The titles of the view's columns in the pages' language.
CString ViewColumnTitle(ViewColumn column);
// A view column's text for a connection's entry (null: none known).
CString ViewColumnText(const RateHistory& history, const RateHistory::Entry* entry, ViewColumn column);
// The download and upload history as one line of eighth blocks, scaled to its own peak; blank
// without traffic.
CString Sparkline(const RateHistory::Rates& rates);

// rows: the model rows in the order shown; groups: the grouped rows when the view groups them.
table_export::Table ShownTable(const afx::Control& list, const RateHistory& history, const std::vector<int>& rows,
                               const ProgramGroups* groups);

}  // namespace wxui
