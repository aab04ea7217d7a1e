// Entry rules: the two check boxes' interplay with the address fields, and the check of the IP
// address's first number with the subnet mask proposed from it.
#include "pages/ipconfig/address_entry.h"

#include "pages/ipconfig/ip_config_page.h"
#include "pages/ipconfig/ipconfig_messages.h"
#include "resources/resource_ids.h"

BOOL g_bIpFieldBusy = FALSE;

namespace ipconfig {

CString ProposedSubnetMask(int nFirst) {
    if (nFirst >= 192) return _T("255.255.255.0");
    if (nFirst < 128) return _T("255.0.0.0");
    return _T("255.255.0.0");
}

}  // namespace ipconfig

void CIPConfig::OnAutoIpClicked() {
    UpdateData(TRUE);
    const bool bAutoIp = m_chkAutoIp.GetCheck() == BST_CHECKED;
    for (CIPAddressCtrl* address : {&m_IpAddress, &m_SubnetMask, &m_Gateway}) {
        address->EnableWindow(!bAutoIp);
        address->ClearAddress();
    }
    // Automatic DNS can be chosen only together with an automatic address; in that case the DNS
    // choice and its fields stay as they are.
    m_chkAutoDns.EnableWindow(bAutoIp);
    if (bAutoIp) return;
    // Fixed addressing needs fixed DNS servers.
    m_chkAutoDns.SetCheck(BST_UNCHECKED);
    // Setting a check box from code sends no click, so OnAutoDnsClicked does not run and the DNS
    // fields are opened here.
    for (CIPAddressCtrl* address : {&m_PreferredDns, &m_AlternateDns}) {
        address->EnableWindow(TRUE);
        address->ClearAddress();
    }
}

void CIPConfig::OnAutoDnsClicked() {
    UpdateData(TRUE);
    const bool bAutoDns = m_chkAutoDns.GetCheck() == BST_CHECKED;
    for (CIPAddressCtrl* address : {&m_PreferredDns, &m_AlternateDns}) {
        address->EnableWindow(!bAutoDns);
        address->ClearAddress();
    }
}

void CIPConfig::OnIpFieldChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pIPAddr = reinterpret_cast<NMIPADDRESS*>(pNMHDR);
    *pResult = 0;
    CString strMessage;
    if (pIPAddr->iField == 0 && !g_bIpFieldBusy) {
        g_bIpFieldBusy = TRUE;
        // Kept apart from iValue, which is overwritten below: for 240 the message names 240 while
        // the control receives 223.
        const int nValue = pIPAddr->iValue;
        if (nValue == 127) {
            strMessage = ipconfig::PageText(13221, _T("IDS_IPCONFIGIPINVALMSG"));
            // The control takes over the value left in the notification, so the rejected 127
            // becomes 1.
            pIPAddr->iValue = 1;
        } else if (nValue > 223) {
            CString strFormat;
            AfxLoadString(IDS_FORMAT_INVALID_FIRST_OCTET, strFormat);
            strMessage.Format(strFormat, nValue);
            pIPAddr->iValue = 223;
        } else if (m_SubnetMask.IsBlank()) {
            // Proposed only into a blank field, so a mask already entered survives later changes
            // of the address.
            m_SubnetMask.SetWindowText(ipconfig::ProposedSubnetMask(nValue));
        }
        if (!strMessage.IsEmpty()) {
            AfxMessageBox(strMessage, MB_OK);
            // Leaves the mask blank again, so that the next accepted first number can propose one.
            m_SubnetMask.ClearAddress();
            m_IpAddress.SetFieldFocus(0);
        }
    }
    g_bIpFieldBusy = FALSE;
}
