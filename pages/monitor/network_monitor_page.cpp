/*
 * Drives the traffic monitor page: it opens the monitor, fills the connection list and keeps both
 * current with three timers. m_bMonitorRunning, set by OpenMonitor, decides which timers run:
 * without a monitor the endpoint list is still refreshed, but rates and clearing stay off. The
 * timers run while the page is active, and the handlers stop those that could interfere before
 * they talk to the service, then start them again. The destructor closes the monitor.
 */
#include "pages/monitor/network_monitor_page.h"

#include "pages/common/page_heading.h"
#include "pages/monitor/monitor_commands.h"
#include "pages/monitor/monitor_timers.h"
#include "localization/localized_text.h"
#include "localization/module_state.h"
#include "resources/resource_ids.h"

using namespace monitor;

namespace {

// What the service is told on an adapter change, and how long the page then lets it settle.
constexpr int kAdapterChangeClearParam = 500;
constexpr UINT kAdapterChangeWaitMs = 500;

// Ties each period to its timer ID, so that callers of StartTimer cannot mix them up. The default
// case serves kClearTimer.
UINT TimerPeriod(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
        case kRatesTimer: return kRatesPeriodMs;
        case kListTimer: return kListPeriodMs;
        default: return kClearPeriodMs;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CNetWorkMonitorPage, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_MONITOR_ADAPTER_LIST, &CNetWorkMonitorPage::OnAdapterChanged)
    ON_BN_CLICKED(IDC_MONITOR_SHOW_LOCAL, &CNetWorkMonitorPage::OnShowLocalClicked)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CNetWorkMonitorPage::CNetWorkMonitorPage() : CPropertyPage(IDD_NETMONITOR) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USEHICON;
    m_psp.hIcon = AfxLoadIcon(IDI_CONNECTION_MONITOR);
    g_strMonitorTitle = LoadLocalizedText(g_strLanguageFile, 13306, _T("IDS_TITLENETLINKSTATION"));
    m_psp.dwFlags |= PSP_USETITLE;
    m_strCaption = g_strMonitorTitle;
    // Points into the text of m_strCaption, which therefore has to be assigned first and kept
    // unchanged.
    m_psp.pszTitle = m_strCaption;
}

// The monitor is closed whether or not it was ever open.
CNetWorkMonitorPage::~CNetWorkMonitorPage() {
    KillTimer(kRatesTimer);
    KillTimer(kListTimer);
    KillTimer(kClearTimer);
    const CString answer = SendCommand(kCloseNetMonitor, _T(""), _T("DW"));
    if (!answer.IsEmpty()) OutputDebugString(answer);
}

void CNetWorkMonitorPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONITOR_ADAPTER_LIST, m_AdapterList);
    DDX_Control(pDX, IDC_MONITOR_CONNECTION_LIST, m_ConnectionList);
    DDX_Check(pDX, IDC_MONITOR_SHOW_LOCAL, m_bShowLocal);
}

// The timers start in OnSetActive, which the sheet calls right after this.
BOOL CNetWorkMonitorPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    pages::SetPageHeading(*this, m_HeadingFont, IDC_MONITOR_HEADING);
    m_ConnectionList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    // The image list must exist before it is attached, and be attached before the first refresh,
    // which gives each row an image index.
    m_ProcessIcons.Create(14, 14, ILC_COLOR24 | ILC_MASK, 1, 1);
    m_ConnectionList.SetImageList(&m_ProcessIcons, LVSIL_SMALL);
    // Opening comes first because the refresh depends on the monitor's state. It fails when the
    // adapter list answer cannot be read as a document; the connection list then gets no columns
    // here.
    if (!OpenMonitor(FALSE)) return FALSE;
    return RefreshConnectionList(TRUE);
}

BOOL CNetWorkMonitorPage::OnSetActive() {
    // With no adapter listed there is nothing to poll, so no timer starts.
    if (m_AdapterList.GetCount() > 0) {
        StartTimer(kListTimer);
        if (m_bMonitorRunning) {
            StartTimer(kRatesTimer);
            StartTimer(kClearTimer);
        }
    }
    return CPropertyPage::OnSetActive();
}

BOOL CNetWorkMonitorPage::OnKillActive() {
    KillTimer(kClearTimer);
    KillTimer(kListTimer);
    KillTimer(kRatesTimer);
    return CPropertyPage::OnKillActive();
}

// Each timer is stopped around its work, so that its period counts from the end of the run.
void CNetWorkMonitorPage::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
        case kRatesTimer:
            KillTimer(kRatesTimer);
            UpdateTrafficRates();
            StartTimer(kRatesTimer);
            break;
        case kListTimer:
            // The refresh updates the rates itself, so the rates timer is stopped too and starts a
            // full period afterwards. Leaving out the time the work takes, rates run at 4 and 8
            // seconds, the list at 9, and rates again at 13.
            KillTimer(kRatesTimer);
            KillTimer(kListTimer);
            RefreshConnectionList(FALSE);
            StartTimer(kListTimer);
            if (m_bMonitorRunning) StartTimer(kRatesTimer);
            break;
        case kClearTimer:
            // Going on without a monitor would start the rates timer, which OpenMonitor stops when
            // opening fails.
            if (!m_bMonitorRunning) break;
            KillTimer(kRatesTimer);
            KillTimer(kListTimer);
            KillTimer(kClearTimer);
            SendCommand(kClearNetMonitor, _T(""), _T("DW"));
            StartTimer(kListTimer);
            StartTimer(kClearTimer);
            StartTimer(kRatesTimer);
            break;
        default: break;
    }
}

// A failed re-target or refresh leaves the timers stopped until the page is activated again or
// another adapter change gets through.
void CNetWorkMonitorPage::OnAdapterChanged() {
    KillTimer(kClearTimer);
    KillTimer(kListTimer);
    KillTimer(kRatesTimer);
    // Sent before OpenMonitor re-targets, so it reaches the service ahead of the switch to the new
    // adapter.
    SendCommand(kClearNetMonitor, NumberParam(kAdapterChangeClearParam), _T("DW"));
    // Blocks the page's thread, so the window handles no messages for this half second.
    Sleep(kAdapterChangeWaitMs);
    // Returns TRUE at once when no monitor is running, so the endpoint list is still refreshed. A
    // refused re-target falls back to a fresh opening, which can clear m_bMonitorRunning; the flag
    // is therefore tested after this call.
    if (!OpenMonitor(TRUE)) return;
    if (!RefreshConnectionList(TRUE)) return;
    StartTimer(kListTimer);
    if (m_bMonitorRunning) {
        StartTimer(kRatesTimer);
        StartTimer(kClearTimer);
    }
}

// The clear timer keeps its period.
void CNetWorkMonitorPage::OnShowLocalClicked() {
    UpdateData(TRUE);
    KillTimer(kRatesTimer);
    KillTimer(kListTimer);
    // Applies the new check state at once instead of at the next list tick, up to 9 seconds later.
    RefreshConnectionList(FALSE);
    StartTimer(kListTimer);
    if (m_bMonitorRunning) StartTimer(kRatesTimer);
}

// Starting a timer that is already running replaces it and restarts its period, so no second timer
// with the same ID appears.
void CNetWorkMonitorPage::StartTimer(UINT_PTR nIDEvent) { SetTimer(nIDEvent, TimerPeriod(nIDEvent)); }
