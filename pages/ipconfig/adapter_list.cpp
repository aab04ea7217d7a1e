// The adapter list: the table read from the service, and the chosen adapter's own record shown.
#include "markup/Markup.h"
#include "pages/ipconfig/adapter_table.h"
#include "pages/ipconfig/ip_config_page.h"
#include "pages/ipconfig/ipconfig_commands.h"
#include "pages/ipconfig/ipconfig_messages.h"
#include "pages/ipconfig/ipconfig_timers.h"

void CIPConfig::RefreshAdapterList(int nEntry) {
    const CString strAnswer = ipconfig::SendCommand(ipconfig::kGetAdapterConfigInfo, _T(""), _T(""));
    if (strAnswer.IsEmpty()) {
        ipconfig::ShowMessage(13242, _T("IDS_IPCONFIGNOADAPTERINFOMSG"));
    } else {
        // An answer that is not XML leaves the table as it was.
        CMarkup xml;
        if (xml.SetDoc(strAnswer)) ipconfig::ReadAdapterTable(xml, m_Adapters);
    }
    for (int i = m_AdapterList.GetCount() - 1; i >= 0; --i) m_AdapterList.DeleteString(static_cast<UINT>(i));
    // Entry n stands for record n: the list does not sort.
    for (const AdapterRecord& adapter : m_Adapters) {
        if (adapter.Name.IsEmpty()) break;
        m_AdapterList.AddString(adapter.Desc);
    }
    m_AdapterList.SetCurSel(nEntry >= 0 && nEntry < m_AdapterList.GetCount() ? nEntry : 0);
    ShowSelectedAdapter();
}

const AdapterRecord* CIPConfig::SelectedAdapter() const {
    const int nEntry = m_AdapterList.GetCurSel();
    return nEntry >= 0 && nEntry < m_AdapterList.GetCount() && nEntry < kAdapterCount ? &m_Adapters[nEntry] : nullptr;
}

void CIPConfig::ShowSelectedAdapter() {
    const AdapterRecord* adapter = SelectedAdapter();
    if (!adapter) return;
    m_strMAC = adapter->MAC;
    // An adapter still waiting for its DHCP address, or without a gateway, is read again soon.
    bool bRetry = false;
    if (!adapter->DhcpServer.IsEmpty()) {
        m_chkAutoIp.SetCheck(BST_CHECKED);
        if (adapter->IP == _T("0.0.0.0")) bRetry = true;
    } else {
        m_chkAutoIp.SetCheck(BST_UNCHECKED);
    }
    m_IpAddress.SetWindowText(adapter->IP);
    m_SubnetMask.SetWindowText(adapter->Mask);
    m_Gateway.SetWindowText(adapter->Gateway);
    if (adapter->Gateway.IsEmpty()) bRetry = true;
    m_editStatus.SetWindowText(adapter->Status);
    UpdateData(FALSE);
    ShowDnsInfo();
    ShowDhcpInfo();
    ShowConnInfo();
    if (bRetry) SetTimer(ipconfig::kRetryTimer, ipconfig::kRetryDelayMs);
}

void CIPConfig::OnAdapterSelChange() { ShowSelectedAdapter(); }

bool CIPConfig::IsEditMode() const { return m_btnCancel.IsWindowEnabled() != FALSE; }
