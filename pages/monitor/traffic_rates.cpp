// The rate cells of the connection list, from the traffic monitor's rate list.
#include "markup/Markup.h"
#include "pages/monitor/monitor_commands.h"
#include "pages/monitor/monitor_messages.h"
#include "pages/monitor/network_monitor_page.h"
#include "pages/monitor/rate_answer.h"
#include "pages/monitor/rate_rows.h"

using namespace monitor;

BOOL CNetWorkMonitorPage::UpdateTrafficRates() {
    if (!m_bMonitorRunning) return FALSE;
    UpdateData(TRUE);
    const CString answer = SendCommand(kGetPortListMonitor, NumberParam(m_bShowLocal), _T("DW"));
    if (answer.IsEmpty()) return TRUE;
    CMarkup xml;
    if (!xml.SetDoc(answer)) {
        OutputDebugString(answer);
        ShowMessage(kTrafficError);
        return FALSE;
    }
    OutputDebugString(answer);
    ApplyTrafficRates(m_ConnectionList, m_ProcessIcons, ReadRateAnswer(xml));
    return TRUE;
}
