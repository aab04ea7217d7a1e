#include "pages/firewall/firewall_page.h"

#include "plugin/localized_text.h"
#include "plugin/module_state.h"
#include "resources/resource_ids.h"

CFireWallPage::CFireWallPage() : CPropertyPage(IDD_FIREWALL) {
    g_strFirewallTitle = LoadLocalizedText(g_strLanguageFile, 13263, _T("IDS_TITLENETWORKFIREWALL"));
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = g_strFirewallTitle;
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USEHICON;
    m_psp.hIcon = AfxLoadIcon(IDI_FIREWALL);
}

CFireWallPage::~CFireWallPage() = default;
