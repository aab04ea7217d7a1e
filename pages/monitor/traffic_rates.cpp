// The rate cells of the connection list, from the traffic monitor's rate list.
#include <utility>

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
    CString answer = SendCommand(kGetPortListMonitor, NumberParam(m_bShowLocal), _T("DW"));
    if (answer.IsEmpty()) return TRUE;
    CMarkup xml;
    const bool bRead = xml.SetDoc(answer);
    const auto answerLength = static_cast<size_t>(answer.GetLength());
    OutputDebugString(std::move(answer));  // taken over, not copied, once the navigator has read it
    if (!bRead) {
        ShowMessage(kTrafficError);
        return FALSE;
    }
    ApplyTrafficRates(m_ConnectionList, m_ProcessIcons, ReadRateAnswer(xml, answerLength));
    return TRUE;
}
