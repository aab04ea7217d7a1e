#include "pages/ipconfig/adapter_table.h"

#include "afx/afx.h"
#include "markup/Markup.h"

namespace ipconfig {
namespace {

// One element of a group into its field. The DHCP elements count only after "DhcpEnabled", and
// the first of a name in a group wins, as a forward search by name would find it.
void ReadElement(const CString& name, const CString& data, AdapterRecord& record, bool& dhcpEnabledSeen) {
    struct Text { const char16_t* name; CString AdapterRecord::*field; bool afterDhcpEnabled; };
    static const Text texts[] = {
        {u"Name", &AdapterRecord::Name, false},         {u"Desc", &AdapterRecord::Desc, false},
        {u"MAC", &AdapterRecord::MAC, false},           {u"Status", &AdapterRecord::Status, false},
        {u"IP", &AdapterRecord::IP, false},             {u"Mask", &AdapterRecord::Mask, false},
        {u"Gateway", &AdapterRecord::Gateway, false},   {u"DNS", &AdapterRecord::DNS, false},
        {u"DhcpServer", &AdapterRecord::DhcpServer, true},
        {u"LeaseObtained", &AdapterRecord::LeaseObtained, true},
        {u"LeaseExpires", &AdapterRecord::LeaseExpires, true},
    };
    if (name == u"DhcpEnabled" && !dhcpEnabledSeen) {
        dhcpEnabledSeen = true;
        record.DhcpEnabled = DecimalToInt(data);
        return;
    }
    for (const Text& text : texts) {
        if (name != text.name || (text.afterDhcpEnabled && !dhcpEnabledSeen)) continue;
        CString& field = record.*text.field;
        if (field.IsEmpty()) field = data;
        return;
    }
}

}  // namespace

void ReadAdapterTable(CMarkup& xml, AdapterRecord (&table)[kAdapterCount]) {
    for (AdapterRecord& record : table) record = AdapterRecord();
    // A group runs from its "Index" to the next one, so an element a group lacks stays empty
    // rather than being taken from the adapter after it.
    int current = -1;
    bool dhcpEnabledSeen = false;
    while (xml.FindChildElem()) {
        const CString name = xml.GetChildTagName();
        if (name == u"Index") {
            if (++current == kAdapterCount) {
                OutputDebugString(_T("IPCONFIG_GETADAPTERCONFIGINFO: more than 10 adapters; the others are not shown"));
                return;
            }
            table[current].Index = DecimalToInt(xml.GetChildData());
            dhcpEnabledSeen = false;
        } else if (current >= 0) {
            ReadElement(name, xml.GetChildData(), table[current], dhcpEnabledSeen);
        }
    }
}

}  // namespace ipconfig
