/*
 * Runs the network configuration page from construction to its timer ticks. The constructor puts
 * the title and icon into m_psp before the sheet creates the page. OnInitDialog then attaches the
 * controls through DoDataExchange, sets the captions, locks the entry fields and, last, loads the
 * adapters. After that OnTimer serves two timers: a clock that counts up m_ConnDuration, and a
 * retry that re-reads the adapters unless the page is in edit mode.
 */
#include "pages/ipconfig/ip_config_page.h"

#include <iterator>

#include "pages/common/page_heading.h"
#include "pages/ipconfig/ipconfig_messages.h"
#include "pages/ipconfig/ipconfig_timers.h"
#include "resources/resource_ids.h"

namespace {

struct Caption {
    int controlId;
    UINT stringId;
    const char16_t* key;
};

// In the order of their string-table IDs, which is also the order they are set in.
constexpr Caption kCaptions[] = {
    {IDC_IPCONFIG_ADAPTER_LABEL, 13283, u"IDS_NCNETWORKADAPTER"},
    {IDC_IPCONFIG_MAC_LABEL, 13284, u"IDS_NCMACADDRESS"},
    {IDC_IPCONFIG_PROPERTIES_GROUP, 13285, u"IDS_NCNETWORKATTCONFIG"},
    {IDC_IPCONFIG_AUTO_IP, 13286, u"IDS_NCAUTOGEIIPADDRESS"},
    {IDC_IPCONFIG_ADDRESS_GROUP, 13287, u"IDS_NCIPADDRESSPART"},
    {IDC_IPCONFIG_IP_ADDRESS_LABEL, 13288, u"IDS_NCIPADDRESS"},
    {IDC_IPCONFIG_SUBNET_MASK_LABEL, 13289, u"IDS_NCSUBNETMASK"},
    {IDC_IPCONFIG_GATEWAY_LABEL, 13290, u"IDS_NCDEFAULTGATE"},
    {IDC_IPCONFIG_DNS_GROUP, 13291, u"IDS_NCDNSSERVER"},
    {IDC_IPCONFIG_AUTO_DNS, 13292, u"IDS_NCAUTOGETDNSSERVERADDRESS"},
    {IDC_IPCONFIG_PREFERRED_DNS_LABEL, 13293, u"IDS_NCPREFERDNSSERVER"},
    {IDC_IPCONFIG_ALTERNATE_DNS_LABEL, 13294, u"IDS_NCSTANDBYDNSSERVER"},
    {IDC_IPCONFIG_CONNECTION_GROUP, 13295, u"IDS_NCLINK"},
    {IDC_IPCONFIG_STATUS_LABEL, 13296, u"IDS_NCSTATION"},
    {IDC_IPCONFIG_DURATION_LABEL, 13297, u"IDS_NCHOLDTIME"},
    {IDC_IPCONFIG_SPEED_LABEL, 13298, u"IDS_NCSPEED"},
    {IDC_IPCONFIG_FIREWALL_LABEL, 13299, u"IDS_NCFIREWALL"},
    {IDC_IPCONFIG_DHCP_GROUP, 13300, u"IDS_NCDHCPPARTINFO"},
    {IDC_IPCONFIG_DHCP_SERVER_LABEL, 13301, u"IDS_NCDHCPSERVER"},
    {IDC_IPCONFIG_LEASE_OBTAINED_LABEL, 13302, u"IDS_NCGETLEASE"},
    {IDC_IPCONFIG_LEASE_EXPIRES_LABEL, 13303, u"IDS_NCLEASEEXPRICT"},
    {IDOK, 13304, u"IDS_NCOK"},
    {IDCANCEL, 13305, u"IDS_NCCANCLE"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CIPConfig, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_IPCONFIG_ADAPTER_LIST, &CIPConfig::OnAdapterSelChange)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDOK, &CIPConfig::OnOkClicked)
    ON_BN_CLICKED(IDCANCEL, &CIPConfig::OnCancelClicked)
    ON_BN_CLICKED(IDC_IPCONFIG_AUTO_IP, &CIPConfig::OnAutoIpClicked)
    ON_BN_CLICKED(IDC_IPCONFIG_AUTO_DNS, &CIPConfig::OnAutoDnsClicked)
    ON_NOTIFY(IPN_FIELDCHANGED, IDC_IPCONFIG_IP_ADDRESS, &CIPConfig::OnIpFieldChanged)
END_MESSAGE_MAP()

CIPConfig::CIPConfig() : CPropertyPage(IDD_IPCONFIG) {
    // The text is looked up through g_strLanguageFile, so that global has to be set before the
    // page is constructed.
    g_strIpConfigTitle = ipconfig::PageText(13282, _T("IDS_TITLENETWORKCONFIG"));
    m_psp.dwFlags |= PSP_USETITLE;
    m_strCaption = g_strIpConfigTitle;
    // pszTitle points into the text of m_strCaption, so the caption is assigned first and must
    // stay unchanged while the sheet may still read m_psp.
    m_psp.pszTitle = m_strCaption;
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USEHICON;
    m_psp.hIcon = AfxLoadIcon(IDI_NETWORK_CONFIG);
    m_ConnDuration = CTimeSpan(0);
}

CIPConfig::~CIPConfig() = default;

// Runs on each UpdateData call. DDX_Control binds a member to its window on the first pass, while
// DDX_Text moves the MAC text every time: to the window with FALSE, into m_strMAC with TRUE.
void CIPConfig::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IPCONFIG_ADAPTER_LIST, m_AdapterList);
    DDX_Text(pDX, IDC_IPCONFIG_MAC_ADDRESS, m_strMAC);
    DDX_Control(pDX, IDC_IPCONFIG_IP_ADDRESS, m_IpAddress);
    DDX_Control(pDX, IDC_IPCONFIG_SUBNET_MASK, m_SubnetMask);
    DDX_Control(pDX, IDC_IPCONFIG_GATEWAY, m_Gateway);
    DDX_Control(pDX, IDC_IPCONFIG_PREFERRED_DNS, m_PreferredDns);
    DDX_Control(pDX, IDC_IPCONFIG_ALTERNATE_DNS, m_AlternateDns);
    DDX_Control(pDX, IDC_IPCONFIG_AUTO_IP, m_chkAutoIp);
    DDX_Control(pDX, IDC_IPCONFIG_AUTO_DNS, m_chkAutoDns);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_IPCONFIG_STATUS, m_editStatus);
    DDX_Control(pDX, IDC_IPCONFIG_DURATION, m_editDuration);
    DDX_Control(pDX, IDC_IPCONFIG_SPEED, m_editSpeed);
    DDX_Control(pDX, IDC_IPCONFIG_DHCP_SERVER, m_editDhcpServer);
    DDX_Control(pDX, IDC_IPCONFIG_LEASE_OBTAINED, m_editLeaseObtained);
    DDX_Control(pDX, IDC_IPCONFIG_LEASE_EXPIRES, m_editLeaseExpires);
    DDX_Control(pDX, IDC_IPCONFIG_FIREWALL, m_editFirewall);
}

BOOL CIPConfig::OnInitDialog() {
    // Reaches DoDataExchange, which gives the control members their windows; calls on those
    // members cannot move above this line.
    CPropertyPage::OnInitDialog();
    pages::SetPageHeading(*this, m_HeadingFont, IDC_IPCONFIG_HEADING);
    SetCaptions();
    SetTimer(ipconfig::kClockTimer, ipconfig::kClockPeriodMs);
    m_editDuration.SetWindowText(m_ConnDuration.Format(_T("%H: %M: %S")));
    if (CWnd* mac = GetDlgItem(IDC_IPCONFIG_MAC_ADDRESS)) mac->EnableWindow(FALSE);
    m_chkAutoIp.EnableWindow(FALSE);
    m_chkAutoDns.EnableWindow(FALSE);
    for (CIPAddressCtrl* address : {&m_IpAddress, &m_SubnetMask, &m_Gateway, &m_PreferredDns, &m_AlternateDns})
        address->EnableWindow(FALSE);
    // Must follow SetCaptions, whose IDOK row has just put text 13304 on this button; in the other
    // order the 13215 text would be lost.
    m_btnOK.SetWindowText(ipconfig::PageText(13215, _T("IDS_IPCONFIGOKBTNMODIFY")));
    // Disabled, not merely hidden, because edit mode is tied to Cancel being enabled, and OnTimer
    // checks that mode before it refreshes.
    m_btnCancel.EnableWindow(FALSE);
    m_btnCancel.ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    RefreshAdapterList();
    return TRUE;
}

void CIPConfig::SetCaptions() {
    // Sized from the table, so a new caption row needs no change here. All 23 texts are looked up
    // before the first control is written.
    CString texts[std::size(kCaptions)];
    for (size_t i = 0; i < std::size(kCaptions); ++i) texts[i] = ipconfig::PageText(kCaptions[i].stringId, kCaptions[i].key);
    for (size_t i = 0; i < std::size(kCaptions); ++i) SetDlgItemText(kCaptions[i].controlId, texts[i]);
}

void CIPConfig::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == ipconfig::kClockTimer) {
        // One second per tick matches the kClockPeriodMs of 1000, so change them together. Counted
        // from zero, 3661 ticks show as 01:01:01.
        m_ConnDuration += CTimeSpan(1);
        m_editDuration.SetWindowText(m_ConnDuration.Format(_T("%H:%M:%S")));
    } else if (nIDEvent == ipconfig::kRetryTimer) {
        // Window timers repeat, so stopping this one makes the retry a single shot. It is stopped
        // before the refresh, so that a retry armed during the refresh stays alive.
        KillTimer(ipconfig::kRetryTimer);
        // A refresh rewrites the address fields; in edit mode they hold what the user typed.
        // Leaving edit mode shows the adapter again and arms the retry anew if still needed.
        if (!IsEditMode()) RefreshAdapterList(m_AdapterList.GetCurSel());
    }
    CPropertyPage::OnTimer(nIDEvent);
}
