// Opening and re-targeting the traffic monitor, and the adapter list that goes with it.
#include "markup/Markup.h"
#include "pages/monitor/monitor_commands.h"
#include "pages/monitor/monitor_messages.h"
#include "pages/monitor/monitor_timers.h"
#include "pages/monitor/network_monitor_page.h"

using namespace monitor;

namespace {

void DeleteAllEntries(CComboBox& list) {
    for (int entry = list.GetCount() - 1; entry >= 0; --entry) list.DeleteString(static_cast<UINT>(entry));
}

bool BeginsWithNoCase(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// The first entry that begins with the watched adapter's description; -1 when none does.
int FindWatchedEntry(const CComboBox& list, const CString& strCurSel) {
    for (int entry = 0; entry < list.GetCount(); ++entry) {
        CString text;
        list.GetLBText(entry, text);
        if (BeginsWithNoCase(text, strCurSel)) return entry;
    }
    return -1;
}

// One entry per "Desc" element, in order. The monitor's own list may name the adapter it
// watches in a "CurSel" element after them; otherwise the first entry is selected. An answer
// that is not a document leaves the list empty.
bool FillAdapterList(CComboBox& list, const CString& answer, bool bSelectWatched) {
    DeleteAllEntries(list);
    CMarkup xml;
    if (!xml.SetDoc(answer)) {
        OutputDebugString(answer);
        ShowMessage(kAdapterNamesError);
        return false;
    }
    while (xml.FindChildElem(_T("Desc"))) list.AddString(xml.GetChildData());
    const bool watched = bSelectWatched && xml.FindChildElem(_T("CurSel"));
    list.SetCurSel(watched ? FindWatchedEntry(list, xml.GetChildData()) : 0);
    return true;
}

}  // namespace

BOOL CNetWorkMonitorPage::OpenMonitor(BOOL bReopen) {
    if (bReopen) {
        if (!m_bMonitorRunning) return TRUE;
        if (m_AdapterList.GetCount() == 0) return OpenMonitor(FALSE);
        int returned = 0;
        const CString answer = SendCommand(kInitNetMonitor, NumberParam(m_AdapterList.GetCurSel()), _T("DW"), &returned);
        // The one place where the value ExecCMD returns counts: zero is success like an empty answer.
        if (returned == 0 || answer.IsEmpty()) {
            m_bMonitorRunning = true;
            return TRUE;
        }
        m_bMonitorRunning = false;
        ShowMessage(kOpenAdapterError);
        return OpenMonitor(FALSE);
    }

    const CString started = SendCommand(kInitNetMonitor, _T(""), _T(""));
    if (started.IsEmpty()) {
        m_bMonitorRunning = true;
        if (!FillAdapterList(m_AdapterList, SendCommand(kGetDescriptionsMonitor, _T(""), _T("")), true)) return FALSE;
    } else {
        // Without the monitor the user can still browse the endpoints, listed by configuration.
        m_bMonitorRunning = false;
        OutputDebugString(started);
        ShowMessage(kInitAdapterError);
        KillTimer(kClearTimer);
        KillTimer(kRatesTimer);
        if (!FillAdapterList(m_AdapterList, SendCommand(kGetAdapterConfigInfo, _T(""), _T("")), false)) return FALSE;
    }
    UpdateData(FALSE);
    return TRUE;
}
