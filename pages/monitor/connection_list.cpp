// The connection list: one row per endpoint of the service's endpoint list, rows reused by
// position, with the program's icon.
#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "markup/Markup.h"
#include "pages/monitor/connection_columns.h"
#include "pages/monitor/monitor_commands.h"
#include "pages/monitor/monitor_messages.h"
#include "pages/monitor/network_monitor_page.h"
#include "pages/monitor/text_index.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"
#include "resources/resource_ids.h"
#include "shell/program_icon.h"

using namespace monitor;

namespace {

// Copied into the cells of reused rows, which keep their storage.
const CString kTcpText = _T("TCP"), kUdpText = _T("UDP");

bool HasColumns(CListCtrl& list) { return list.GetHeaderCtrl()->GetItemCount() > 0; }

void BuildColumns(CListCtrl& list) {
    list.DeleteAllItems();
    for (int column = list.GetHeaderCtrl()->GetItemCount() - 1; column >= 0; --column) list.DeleteColumn(column);
    for (int column = 0; column < static_cast<int>(std::size(kColumnTitles)); ++column) {
        const ColumnTitle& title = kColumnTitles[column];
        list.InsertColumn(column, LoadLocalizedText(g_strLanguageFile, title.stringId, title.key), LVCFMT_LEFT);
    }
}

std::vector<HICON> ShownIcons(const CListCtrl& list, const CImageList& icons) {
    std::vector<HICON> shown(static_cast<size_t>(list.GetItemCount()));
    for (size_t row = 0; row < shown.size(); ++row) shown[row] = icons.GetIcon(list.GetItemImage(static_cast<int>(row)));
    return shown;
}

// Writes the entries of the answer's "TCP" and "UDP" blocks into the rows from the top, reusing
// the rows the list has and adding rows after them. Each entry's elements are found by forward
// search, in the order the answer gives them.
//
// A reused row whose program path stays keeps the icon it showed: the lookup is per path, so it
// would give the same icon again.
class EndpointRows {
public:
    // shownIcons: the icon of each row as the list showed it before the refresh.
    EndpointRows(CListCtrl& list, CImageList& icons, std::vector<HICON> shownIcons)
        : m_list(list), m_icons(icons), m_shownIcons(std::move(shownIcons)), m_nReusable(list.GetItemCount()) {}

    void WriteBlock(CMarkup& xml, bool bTcp) {
        if (!xml.FindChildElem(bTcp ? _T("TCP") : _T("UDP"))) return;
        xml.IntoElem();
        while (xml.FindChildElem(_T("Local"))) WriteEntry(xml, bTcp);
        xml.OutOfElem();
    }

    // Rows the answer no longer fills are the last ones.
    void DeleteSurplus() {
        for (; m_nReusable > 0; --m_nReusable) m_list.DeleteItem(m_list.GetItemCount() - 1);
    }

private:
    // The texts are copied from the navigator into the cells' own storage, which the cells of a
    // rewritten list mostly have already. The row is written through one writer, checked once.
    void WriteEntry(CMarkup& xml, bool bTcp) {
        m_list.PrefetchAhead(m_nRow);
        CListCtrl::RowWriter row = StartRow(bTcp);
        row.SetText(kColLocal, xml.GetChildDataRef());
        xml.FindChildElem(_T("Remote"));
        row.SetText(kColRemote, xml.GetChildDataRef());
        xml.FindChildElem(_T("Process"));
        row.SetText(kColProcess, xml.GetChildDataRef());
        xml.FindChildElem(_T("ProPath"));
        const CString& path = xml.GetChildDataRef();
        HICON icon = KeptIcon(row, path);
        if (!icon) icon = ProgramIcon(path);
        row.SetText(kColPath, path);
        ShowIcon(row, icon);
        if (bTcp) {
            xml.FindChildElem(_T("Status"));
            row.SetText(kColState, xml.GetChildDataRef());
        }
        ++m_nRow;
    }

    // A reused row loses what the entry does not rewrite: its rates, and for UDP its remote and
    // state. A new row has only its protocol.
    CListCtrl::RowWriter StartRow(bool bTcp) {
        const CString& protocol = bTcp ? kTcpText : kUdpText;
        if (m_nReusable == 0) {
            m_nFirstInserted = std::min(m_nFirstInserted, m_nRow);
            m_list.InsertItem(m_nRow, protocol);
            return m_list.WriteRow(m_nRow);
        }
        CListCtrl::RowWriter row = m_list.WriteRow(m_nRow);
        row.SetText(kColProtocol, protocol);
        if (!bTcp) {
            row.SetText(kColRemote, std::u16string_view());
            row.SetText(kColState, std::u16string_view());
        }
        row.SetText(kColDownload, std::u16string_view());
        row.SetText(kColUpload, std::u16string_view());
        --m_nReusable;
        return row;
    }

    // The icon the row showed before this refresh, when it is a row being reused with this path.
    HICON KeptIcon(const CListCtrl::RowWriter& row, const CString& path) const {
        const bool bReused = m_nRow < static_cast<int>(m_shownIcons.size()) && m_nRow < m_nFirstInserted;
        return bReused && SameUnits(row.Text(kColPath), path.str()) ? m_shownIcons[static_cast<size_t>(m_nRow)] : nullptr;
    }

    HICON ProgramIcon(const CString& path) {
        if (HICON icon = shell::ExtractProgramIcon(path)) return icon;
        if (!m_hDefaultIcon) m_hDefaultIcon = AfxLoadIcon(IDI_PROGRAM);
        return m_hDefaultIcon;
    }

    // The image list was emptied before the first row, so image n is row n's.
    void ShowIcon(CListCtrl::RowWriter& row, HICON icon) {
        m_icons.Add(icon);
        row.SetImage(m_nRow);
    }

    CListCtrl& m_list;
    CImageList& m_icons;
    HICON m_hDefaultIcon = nullptr;
    std::vector<HICON> m_shownIcons;
    int m_nReusable;
    int m_nRow = 0;
    int m_nFirstInserted = std::numeric_limits<int>::max();
};

}  // namespace

// An empty answer carries no data: rows, columns and icons stay. A list that has no columns yet
// gets them whatever the answer, so that rows written later can be seen.
BOOL CNetWorkMonitorPage::RefreshConnectionList(BOOL bRebuildColumns) {
    m_ConnectionList.SetRedraw(FALSE);
    UpdateData(TRUE);
    CString answer = SendCommand(kGetSysPortListMonitor, NumberParam(m_bShowLocal), _T("DW"));
    bool bColumnsBuilt = false;
    if (!answer.IsEmpty()) {
        // The debugger output takes the answer over once the navigator has read it.
        CMarkup xml;
        const bool bRead = xml.SetDoc(answer);
        if (!bRead) OutputDebugString(answer);
        OutputDebugString(std::move(answer));
        if (!bRead) {
            ShowMessage(kPortListError);
            m_ConnectionList.SetRedraw(TRUE);
            return FALSE;
        }
        std::vector<HICON> shownIcons = ShownIcons(m_ConnectionList, m_ProcessIcons);
        m_ProcessIcons.Remove(-1);
        bColumnsBuilt = bRebuildColumns || !HasColumns(m_ConnectionList);
        if (bColumnsBuilt) BuildColumns(m_ConnectionList);
        EndpointRows rows(m_ConnectionList, m_ProcessIcons, std::move(shownIcons));
        rows.WriteBlock(xml, true);
        rows.WriteBlock(xml, false);
        rows.DeleteSurplus();
    } else if (!HasColumns(m_ConnectionList)) {
        BuildColumns(m_ConnectionList);
        bColumnsBuilt = true;
    }
    UpdateTrafficRates();
    if (bRebuildColumns || bColumnsBuilt) FitColumnWidths();
    // Resuming drawing repaints the list.
    m_ConnectionList.SetRedraw(TRUE);
    if (IsWindowVisible()) Invalidate(TRUE);
    return TRUE;
}

// Every column but the last fits its title and cells; three then get fixed widths.
void CNetWorkMonitorPage::FitColumnWidths() {
    const int columns = m_ConnectionList.GetHeaderCtrl()->GetItemCount();
    for (int column = 0; column < columns - 1; ++column) m_ConnectionList.SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
    m_ConnectionList.SetColumnWidth(kColProcess, 54);
    m_ConnectionList.SetColumnWidth(kColPath, 60);
    m_ConnectionList.SetColumnWidth(kColState, 60);
}
