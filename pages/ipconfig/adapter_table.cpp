#include "pages/ipconfig/adapter_table.h"

#include "afx/afx.h"
#include "pages/ipconfig/answer_children.h"

namespace ipconfig {
namespace {

void ReadGroup(CMarkup& xml, AdapterRecord& record) {
    record.Index = DecimalToInt(xml.GetChildData());
    record.Name = ChildData(xml, _T("Name"));
    record.Desc = ChildData(xml, _T("Desc"));
    record.MAC = ChildData(xml, _T("MAC"));
    record.Status = ChildData(xml, _T("Status"));
    record.IP = ChildData(xml, _T("IP"));
    record.Mask = ChildData(xml, _T("Mask"));
    record.Gateway = ChildData(xml, _T("Gateway"));
    record.DNS = ChildData(xml, _T("DNS"));
    // Without "DhcpEnabled" the DHCP elements are not looked for: the adapter counts as not on
    // DHCP.
    if (!xml.FindChildElem(_T("DhcpEnabled"))) return;
    record.DhcpEnabled = DecimalToInt(xml.GetChildData());
    record.DhcpServer = ChildData(xml, _T("DhcpServer"));
    record.LeaseObtained = ChildData(xml, _T("LeaseObtained"));
    record.LeaseExpires = ChildData(xml, _T("LeaseExpires"));
}

}  // namespace

void ReadAdapterTable(CMarkup& xml, AdapterRecord (&table)[kAdapterCount]) {
    for (AdapterRecord& record : table) record = AdapterRecord();
    int filled = 0;
    while (filled < kAdapterCount && xml.FindChildElem(_T("Index"))) ReadGroup(xml, table[filled++]);
    if (filled == kAdapterCount && xml.FindChildElem(_T("Index")))
        OutputDebugString(_T("IPCONFIG_GETADAPTERCONFIGINFO: more than 10 adapters; the others are not shown"));
}

}  // namespace ipconfig
