/*
 * Turns a connection list into the table that is exported, and makes the texts of the view's own
 * columns that the list view paints too. ShownTable walks either the model rows it is given or the
 * program groups' rows, and puts the two totals after the model's cells. The history sparkline is
 * for the screen and stays out of the table.
 */
#include "wxui/list_export_table.h"

#include <algorithm>

#include "wxui/text.h"

namespace wxui {
namespace {

// The resize pads or cuts the row to the model's columns, so the totals land under their titles:
// with 5 columns and 3 cells, two blanks follow and the totals are cells 5 and 6.
std::vector<CString> ConnectionCells(const afx::Control& list, const RateHistory& history, int row) {
    std::vector<CString> cells = list.rows[static_cast<size_t>(row)].cells;
    cells.resize(list.columns.size());
    const RateHistory::Entry* entry = history.OfRow(row);
    cells.push_back(ViewColumnText(history, entry, kDownloadedColumn));
    cells.push_back(ViewColumnText(history, entry, kUploadedColumn));
    return cells;
}

}  // namespace

CString ViewColumnTitle(ViewColumn column) {
    switch (column) {
        case kHistoryColumn: return PagesSpeakChinese() ? CString(u"历史") : CString(u"History");
        case kDownloadedColumn: return PagesSpeakChinese() ? CString(u"已下载") : CString(u"Downloaded");
        default: return PagesSpeakChinese() ? CString(u"已上传") : CString(u"Uploaded");
    }
}

CString ViewColumnText(const RateHistory& history, const RateHistory::Entry* entry, ViewColumn column) {
    if (!entry) return {};
    switch (column) {
        case kHistoryColumn: return Sparkline(history.RatesOf(*entry));
        case kDownloadedColumn: return DataAmount(entry->downKB);
        default: return DataAmount(entry->upKB);
    }
}

CString Sparkline(const RateHistory::Rates& rates) {
    static constexpr char16_t kBlocks[] = u"▁▂▃▄▅▆▇█";
    double peak = 0;
    for (size_t i = 0; i < rates.down.size(); ++i) peak = std::max(peak, rates.down[i] + rates.up[i]);
    if (peak <= 0) return {};
    std::u16string line;
    for (size_t i = 0; i < rates.down.size(); ++i) {
        const double share = (rates.down[i] + rates.up[i]) / peak;
        // Taking 0.001 off puts a share on an exact eighth into the lower block: 0.5 gives 3.999,
        // block 3, and the peak gives 7.999, block 7. A slot without traffic is a space.
        line += share <= 0 ? u' ' : kBlocks[std::clamp(static_cast<int>(share * 8 - 0.001), 0, 7)];
    }
    return CString(line);
}

table_export::Table ShownTable(const afx::Control& list, const RateHistory& history, const std::vector<int>& rows,
                               const ProgramGroups* groups) {
    table_export::Table table;
    for (const afx::ListColumn& column : list.columns) table.titles.push_back(column.title);
    table.titles.push_back(ViewColumnTitle(kDownloadedColumn));
    table.titles.push_back(ViewColumnTitle(kUploadedColumn));
    if (!groups) {
        for (const int row : rows) table.rows.push_back({ConnectionCells(list, history, row), false});
        return table;
    }
    table.grouped = true;
    for (const GroupedRow& shown : groups->Rows()) {
        if (shown.modelRow >= 0) {
            table.rows.push_back({ConnectionCells(list, history, shown.modelRow), false});
            continue;
        }
        std::vector<CString> cells = groups->Groups()[static_cast<size_t>(shown.group)].cells;
        // A program's cells hold the view's three columns after the model's; without the first of
        // them the totals line up with those of ConnectionCells.
        cells.erase(cells.begin() + static_cast<long>(list.columns.size()));  // the history column
        table.rows.push_back({std::move(cells), true});
    }
    return table;
}

}  // namespace wxui
