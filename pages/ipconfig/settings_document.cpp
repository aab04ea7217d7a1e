/*
 * Turns fixed addressing settings into document text, and an address control into the dotted form
 * such a document can carry.
 */
#include "pages/ipconfig/settings_document.h"

#include "markup/Markup.h"

namespace ipconfig {

CString BuildSettingsDocument(CMarkup& xml, const char16_t* root, const AddressSettings& settings) {
    xml.AddElem(root, nullptr, 0);
    // Makes the five elements children of the root; without this step they would be added beside
    // it.
    xml.IntoElem();
    xml.AddElem(_T("AdapterName"), settings.AdapterName, 0);
    xml.AddElem(_T("IP"), settings.IP, 0);
    xml.AddElem(_T("NetMask"), settings.NetMask, 0);
    xml.AddElem(_T("NetGate"), settings.NetGate, 0);
    xml.AddElem(_T("DNSServer"), settings.DNSServer, 0);
    xml.OutOfElem();
    return xml.GetDoc();
}

CString DottedAddress(const CIPAddressCtrl& address) {
    BYTE f0 = 0, f1 = 0, f2 = 0, f3 = 0;
    address.GetAddress(f0, f1, f2, f3);
    CString dotted;
    dotted.Format(_T("%d.%d.%d.%d"), f0, f1, f2, f3);
    return dotted;
}

}  // namespace ipconfig
