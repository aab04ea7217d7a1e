// Button 1 opens the address fields (Modify) and then sends what was typed (OK); button 2
// leaves edit mode without sending anything.
#include "markup/Markup.h"
#include "pages/ipconfig/address_fault.h"
#include "pages/ipconfig/ip_config_page.h"
#include "pages/ipconfig/ipconfig_commands.h"
#include "pages/ipconfig/ipconfig_messages.h"
#include "pages/ipconfig/ipconfig_timers.h"
#include "pages/ipconfig/settings_document.h"

namespace {

// A non-empty answer of a set command is its failure: written out as it came, then the message.
bool ReportFailure(const CString& strAnswer, UINT stringId, const char16_t* key) {
    if (strAnswer.IsEmpty()) return false;
    OutputDebugString(strAnswer);
    ipconfig::ShowMessage(stringId, key);
    return true;
}

}  // namespace

void CIPConfig::OnOkClicked() {
    KillTimer(ipconfig::kRetryTimer);
    const bool bEditMode = IsEditMode();
    // Checked only before sending: in view mode the button always opens the fields, also for an
    // adapter whose address is missing, which is when they are needed most.
    if (bEditMode && !TypedAddressUsable()) return;
    m_btnOK.EnableWindow(FALSE);
    SetEntryStates(!bEditMode);
    if (!bEditMode) {
        m_btnOK.SetWindowText(ipconfig::PageText(13214, _T("IDS_IPCONFIGOKBTNOK")));
        m_btnCancel.ShowWindow(SW_SHOW);
    } else {
        const int nEntry = m_AdapterList.GetCurSel();
        // A copy: the table may be re-read while a message box is open.
        if (const AdapterRecord* adapter = SelectedAdapter()) ApplySettings(AdapterRecord(*adapter));
        // The page shows what the service reports now, whatever the outcome.
        RefreshAdapterList();
        if (nEntry >= 0 && nEntry < m_AdapterList.GetCount()) m_AdapterList.SetCurSel(nEntry);
        ShowSelectedAdapter();
        m_btnOK.SetWindowText(ipconfig::PageText(13215, _T("IDS_IPCONFIGOKBTNMODIFY")));
        m_btnCancel.ShowWindow(SW_HIDE);
    }
    m_btnOK.EnableWindow(TRUE);
    UpdateData(FALSE);
}

void CIPConfig::OnCancelClicked() {
    m_btnCancel.EnableWindow(FALSE);
    m_chkAutoIp.EnableWindow(FALSE);
    m_chkAutoDns.EnableWindow(FALSE);
    for (CIPAddressCtrl* address : {&m_IpAddress, &m_SubnetMask, &m_Gateway, &m_PreferredDns, &m_AlternateDns})
        address->EnableWindow(FALSE);
    m_btnOK.SetWindowText(ipconfig::PageText(13215, _T("IDS_IPCONFIGOKBTNMODIFY")));
    m_btnCancel.ShowWindow(SW_HIDE);
    UpdateData(FALSE);
    ShowSelectedAdapter();
}

bool CIPConfig::TypedAddressUsable() {
    if (m_chkAutoIp.GetCheck() == BST_CHECKED) return true;
    if (m_IpAddress.IsBlank()) {
        ipconfig::ShowMessage(13219, _T("IDS_IPCONFIGIPLOSTMSG"));
        return false;
    }
    if (m_SubnetMask.IsBlank()) {
        ipconfig::ShowMessage(13220, _T("IDS_IPCONFIGMASKLOSTMSG"));
        return false;
    }
    using ipconfig::AddressFault;
    switch (ipconfig::FixedAddressFault(ipconfig::AddressValue(m_IpAddress), ipconfig::AddressValue(m_SubnetMask),
                                        ipconfig::AddressValue(m_Gateway))) {
        case AddressFault::None: return true;
        case AddressFault::UnusableMask: ipconfig::ShowMessage(13309, _T("IDS_IPCONFIGMASKINVALMSG")); break;
        case AddressFault::SubnetAddress: ipconfig::ShowMessage(13310, _T("IDS_IPCONFIGSUBNETADDRMSG")); break;
        case AddressFault::GatewayIsAddress: ipconfig::ShowMessage(13311, _T("IDS_IPCONFIGGATEWAYSAMEMSG")); break;
    }
    return false;
}

void CIPConfig::SetEntryStates(bool bOpen) {
    const bool bAutoIp = m_chkAutoIp.GetCheck() == BST_CHECKED;
    m_btnCancel.EnableWindow(bOpen);
    m_chkAutoIp.EnableWindow(bOpen);
    m_chkAutoDns.EnableWindow(bOpen && bAutoIp);
    for (CIPAddressCtrl* address : {&m_IpAddress, &m_SubnetMask, &m_Gateway}) address->EnableWindow(bOpen && !bAutoIp);
    const bool bAutoDns = m_chkAutoDns.GetCheck() == BST_CHECKED;
    for (CIPAddressCtrl* address : {&m_PreferredDns, &m_AlternateDns}) address->EnableWindow(bOpen && !bAutoDns);
}

CString CIPConfig::TypedDnsServers() const {
    if (m_chkAutoDns.GetCheck() == BST_CHECKED) return {};
    CString strServers = ipconfig::DottedAddress(m_PreferredDns);
    const CString strAlternate = ipconfig::DottedAddress(m_AlternateDns);
    if (strAlternate != _T("0.0.0.0")) strServers += _T(",") + strAlternate;
    return strServers;
}

void CIPConfig::ApplySettings(const AdapterRecord& adapter) {
    const CString strDnsServer = TypedDnsServers();
    if (m_chkAutoIp.GetCheck() != BST_CHECKED) {
        ApplyFixedAddress(adapter, strDnsServer);
        return;
    }
    CString strAnswer = ipconfig::UnsendableNameReason(adapter.Name);
    if (strAnswer.IsEmpty()) {
        CString strParam;
        strParam.Format(_T("SZ**%s%%%%SZ**%s"), adapter.Name, strDnsServer);
        // The service reads both parameters as texts; the type text is "DW" all the same.
        strAnswer = ipconfig::SendCommand(ipconfig::kSetDhcpEnable, strParam, _T("DW"));
    }
    ReportFailure(strAnswer, 13246, _T("IDS_IPCONFIGSETDHCPERRORMSG"));
}

void CIPConfig::ApplyFixedAddress(const AdapterRecord& adapter, const CString& strDnsServer) {
    ipconfig::AddressSettings settings{adapter.Name, ipconfig::DottedAddress(m_IpAddress),
                                       ipconfig::DottedAddress(m_SubnetMask), ipconfig::DottedAddress(m_Gateway),
                                       strDnsServer};
    CMarkup xml;
    const CString strRegIp = ipconfig::BuildSettingsDocument(xml, _T("REGIP"), settings);
    if (ReportFailure(ipconfig::SendCommand(ipconfig::kRegSetIp, strRegIp, _T("SZ")), 13248,
                      _T("IDS_IPCONFIGSETIPREGERRORMSG")))
        return;
    // The stored configuration is put to work over the addresses the adapter had until now.
    settings.IP = adapter.IP;
    settings.NetMask = adapter.Mask;
    settings.NetGate = adapter.Gateway;
    settings.DNSServer.Empty();
    xml.RemoveElem();
    const CString strAdapterInfo = ipconfig::BuildSettingsDocument(xml, _T("AdapterInfo"), settings);
    ReportFailure(ipconfig::SendCommand(ipconfig::kSetNetworkParm, strAdapterInfo, _T("SZ")), 13248,
                  _T("IDS_IPCONFIGSETIPREGERRORMSG"));
}
