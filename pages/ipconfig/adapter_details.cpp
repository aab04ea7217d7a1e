// The chosen adapter's details from the three queries: DNS servers, DHCP lease, connection.
#include <cstdint>

#include "markup/Markup.h"
#include "pages/ipconfig/answer_children.h"
#include "pages/ipconfig/ip_config_page.h"
#include "pages/ipconfig/ipconfig_commands.h"
#include "pages/ipconfig/ipconfig_messages.h"

namespace {

// The answer of a query about one adapter; empty, as the service answers a query it cannot
// serve, when the name cannot be sent.
CString QueryForAdapter(const ipconfig::IpConfigCommand& command, const CString& strName, const CString& strParam,
                        const CString& strType) {
    const CString strReason = ipconfig::UnsendableNameReason(strName);
    if (strReason.IsEmpty()) return ipconfig::SendCommand(command, strParam, strType);
    OutputDebugString(strReason);
    return {};
}

// Bits per second, as a 32-bit value taken as unsigned; a speed beyond 32 bits (a 10 Gbit/s link)
// is kept whole rather than cut to a wrong figure.
uint64_t LinkSpeedBits(const CString& text) {
    const long long bits = DecimalToInt64(text);
    return bits >= 0 ? static_cast<uint64_t>(bits) : static_cast<uint32_t>(DecimalToInt(text));
}

}  // namespace

void CIPConfig::ShowDnsInfo() {
    const AdapterRecord* adapter = SelectedAdapter();
    if (!adapter) return;
    // Emptied first, so that nothing of the adapter shown before stays in them.
    m_PreferredDns.ClearAddress();
    m_AlternateDns.ClearAddress();
    if (!adapter->DNS.IsEmpty()) {
        m_chkAutoDns.SetCheck(BST_UNCHECKED);
        const int nBlank = adapter->DNS.Find(u' ');
        if (nBlank >= 0) {
            m_PreferredDns.SetWindowText(adapter->DNS.Left(nBlank));
            m_AlternateDns.SetWindowText(adapter->DNS.Mid(nBlank + 1));
        } else {
            m_PreferredDns.SetWindowText(adapter->DNS);
        }
    } else {
        m_chkAutoDns.SetCheck(BST_CHECKED);
    }
    const CString strAnswer = ipconfig::SendCommand(ipconfig::kGetDnsInfo, _T(""), _T(""));
    if (strAnswer.IsEmpty()) {
        ipconfig::ShowMessage(13243, _T("IDS_IPCONFIGNODNSINFOMSG"));
        return;
    }
    CMarkup xml;
    if (!xml.SetDoc(strAnswer)) {
        OutputDebugString(strAnswer);
        return;
    }
    // The system's servers win over the adapter's own where the answer names them.
    if (!xml.FindChildElem(_T("PreferedDNS"))) return;
    const CString strPreferred = xml.GetChildData();
    if (!strPreferred.IsEmpty()) m_PreferredDns.SetWindowText(strPreferred);
    const CString strAlternate = ipconfig::ChildData(xml, _T("AlternateDNS"));
    if (!strAlternate.IsEmpty()) m_AlternateDns.SetWindowText(strAlternate);
}

void CIPConfig::ShowDhcpInfo() {
    const AdapterRecord* adapter = SelectedAdapter();
    if (!adapter) return;
    CString strServer, strObtained, strExpires;
    CString strParam;
    strParam.Format(_T("SZ**%s"), adapter->Name);
    const CString strAnswer = QueryForAdapter(ipconfig::kGetDhcpInfo, adapter->Name, strParam, _T("SZ"));
    if (strAnswer.IsEmpty()) {
        ipconfig::ShowMessage(13244, _T("IDS_IPCONFIGNODHCPINFOMSG"));
    } else {
        CMarkup xml;
        if (xml.SetDoc(strAnswer)) {
            strServer = ipconfig::ChildData(xml, _T("DhcpServer"));
            strObtained = ipconfig::ChildData(xml, _T("LeaseObtainedTime"));
            strExpires = ipconfig::ChildData(xml, _T("LeaseTerminatesTime"));
        } else {
            OutputDebugString(strAnswer);
        }
    }
    if (!strServer.IsEmpty()) {
        m_editDhcpServer.SetWindowText(strServer);
        m_editLeaseObtained.SetWindowText(strObtained);
        m_editLeaseExpires.SetWindowText(strExpires);
    } else {
        m_editDhcpServer.SetWindowText(_T("0.0.0.0"));
        m_editLeaseObtained.SetWindowText(_T("0-0-0 0:0:0"));
        m_editLeaseExpires.SetWindowText(_T("0-0-0 0:0:0"));
    }
    OutputDebugString(_T("\nUpdateDHCPInfo ") + CString(u'!', 33) + _T("\n"));
}

void CIPConfig::ShowConnInfo() {
    const AdapterRecord* adapter = SelectedAdapter();
    if (!adapter) return;
    int32_t nConnTime = 0, nFireWalled = 0;
    uint64_t nBandWidth = 0;
    CString strParam;
    strParam.Format(_T("SZ**%s%%%%DW**%d"), adapter->Name, adapter->Index);
    const CString strAnswer = QueryForAdapter(ipconfig::kGetConnInfo, adapter->Name, strParam, _T("SZDW"));
    if (strAnswer.IsEmpty()) {
        ipconfig::ShowMessage(13245, _T("IDS_IPCONFIGNOCONNINFOMSG"));
    } else {
        CMarkup xml;
        if (xml.SetDoc(strAnswer)) {
            nConnTime = DecimalToInt(ipconfig::ChildData(xml, _T("ConnTime")));
            nBandWidth = LinkSpeedBits(ipconfig::ChildData(xml, _T("BandWidth")));
            nFireWalled = DecimalToInt(ipconfig::ChildData(xml, _T("FireWalled")));
        }
    }
    // Shown by the next clock tick.
    m_ConnDuration = CTimeSpan(static_cast<int64_t>(static_cast<uint32_t>(nConnTime)));
    CString strSpeed;
    strSpeed.Format(_T("%.1f Mbps"), static_cast<double>(nBandWidth) / 1000000.0);
    m_editSpeed.SetWindowText(strSpeed);
    CString strFirewall = ipconfig::PageText(13218, _T("IDS_IPCONFIGFWUNABLE"));
    if (nFireWalled != 0) strFirewall = ipconfig::PageText(13217, _T("IDS_IPCONFIGFWENABLE"));
    m_editFirewall.SetWindowText(strFirewall);
}
