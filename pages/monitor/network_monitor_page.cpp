#include "pages/monitor/network_monitor_page.h"

#include "plugin/localized_text.h"
#include "plugin/module_state.h"
#include "resources/resource_ids.h"

CNetWorkMonitorPage::CNetWorkMonitorPage() : CPropertyPage(IDD_NETMONITOR) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USEHICON;
    m_psp.hIcon = AfxLoadIcon(IDI_CONNECTION_MONITOR);
    g_strMonitorTitle = LoadLocalizedText(g_strLanguageFile, 13306, _T("IDS_TITLENETLINKSTATION"));
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = g_strMonitorTitle;
}

CNetWorkMonitorPage::~CNetWorkMonitorPage() = default;
