// The connection list: one row per endpoint of the service's endpoint list, rows reused by
// position, with the program's icon.
#include <iterator>
#include <utility>

#include "markup/Markup.h"
#include "pages/monitor/connection_columns.h"
#include "pages/monitor/monitor_commands.h"
#include "pages/monitor/monitor_messages.h"
#include "pages/monitor/network_monitor_page.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"
#include "resources/resource_ids.h"
#include "shell/program_icon.h"

using namespace monitor;

namespace {

bool HasColumns(CListCtrl& list) { return list.GetHeaderCtrl()->GetItemCount() > 0; }

void BuildColumns(CListCtrl& list) {
    list.DeleteAllItems();
    for (int column = list.GetHeaderCtrl()->GetItemCount() - 1; column >= 0; --column) list.DeleteColumn(column);
    for (int column = 0; column < static_cast<int>(std::size(kColumnTitles)); ++column) {
        const ColumnTitle& title = kColumnTitles[column];
        list.InsertColumn(column, LoadLocalizedText(g_strLanguageFile, title.stringId, title.key), LVCFMT_LEFT);
    }
}

// Writes the entries of the answer's "TCP" and "UDP" blocks into the rows from the top, reusing
// the rows the list has and adding rows after them. Each entry's elements are found by forward
// search, in the order the answer gives them.
class EndpointRows {
public:
    EndpointRows(CListCtrl& list, CImageList& icons) : m_list(list), m_icons(icons), m_nReusable(list.GetItemCount()) {}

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
    void WriteEntry(CMarkup& xml, bool bTcp) {
        StartRow(bTcp);
        m_list.SetItemText(m_nRow, kColLocal, xml.GetChildData());
        xml.FindChildElem(_T("Remote"));
        m_list.SetItemText(m_nRow, kColRemote, xml.GetChildData());
        if (bTcp) ClearRates();
        xml.FindChildElem(_T("Process"));
        m_list.SetItemText(m_nRow, kColProcess, xml.GetChildData());
        xml.FindChildElem(_T("ProPath"));
        const CString path = xml.GetChildData();
        m_list.SetItemText(m_nRow, kColPath, path);
        ShowProgramIcon(path);
        if (bTcp) {
            xml.FindChildElem(_T("Status"));
            m_list.SetItemText(m_nRow, kColState, xml.GetChildData());
        }
        ++m_nRow;
    }

    // A reused row loses what the entry does not rewrite: its rates, and for UDP its remote and
    // state.
    void StartRow(bool bTcp) {
        const CString protocol = bTcp ? _T("TCP") : _T("UDP");
        if (m_nReusable == 0) {
            m_list.InsertItem(m_nRow, protocol);
            return;
        }
        m_list.SetItemText(m_nRow, kColProtocol, protocol);
        if (!bTcp) {
            m_list.SetItemText(m_nRow, kColRemote, _T(""));
            m_list.SetItemText(m_nRow, kColState, _T(""));
        }
        ClearRates();
        --m_nReusable;
    }

    void ClearRates() {
        m_list.SetItemText(m_nRow, kColDownload, _T(""));
        m_list.SetItemText(m_nRow, kColUpload, _T(""));
    }

    // The image list was emptied before the first row, so image n is row n's.
    void ShowProgramIcon(const CString& path) {
        HICON icon = shell::ExtractProgramIcon(path);
        if (!icon) {
            if (!m_hDefaultIcon) m_hDefaultIcon = AfxLoadIcon(IDI_PROGRAM);
            icon = m_hDefaultIcon;
        }
        m_icons.Add(icon);
        m_list.SetItemImage(m_nRow, m_nRow);
    }

    CListCtrl& m_list;
    CImageList& m_icons;
    HICON m_hDefaultIcon = nullptr;
    int m_nReusable;
    int m_nRow = 0;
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
        m_ProcessIcons.Remove(-1);
        bColumnsBuilt = bRebuildColumns || !HasColumns(m_ConnectionList);
        if (bColumnsBuilt) BuildColumns(m_ConnectionList);
        EndpointRows rows(m_ConnectionList, m_ProcessIcons);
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
