#include "pages/ipconfig/ip_config_page.h"

#include "plugin/localized_text.h"
#include "plugin/module_state.h"
#include "resources/resource_ids.h"

CIPConfig::CIPConfig() : CPropertyPage(IDD_IPCONFIG) {
    g_strIpConfigTitle = LoadLocalizedText(g_strLanguageFile, 13282, _T("IDS_TITLENETWORKCONFIG"));
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = g_strIpConfigTitle;
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USEHICON;
    m_psp.hIcon = AfxLoadIcon(IDI_NETWORK_CONFIG);
}

CIPConfig::~CIPConfig() = default;
