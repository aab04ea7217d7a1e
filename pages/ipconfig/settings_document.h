// The documents that carry fixed addressing to the service, and the dotted text of an address
// control.
#pragma once

#include "afx/afx.h"

class CMarkup;

namespace ipconfig {

// The values of a settings document, named after its elements.
struct AddressSettings {
    CString AdapterName;
    CString IP;
    CString NetMask;
    CString NetGate;
    CString DNSServer;
};

// Builds the document on the empty navigator: the root, then its five children in element order.
// Gives the document's text.
CString BuildSettingsDocument(CMarkup& xml, const char16_t* root, const AddressSettings& settings);

// The four fields as "%d.%d.%d.%d"; a blank field counts as 0.
CString DottedAddress(const CIPAddressCtrl& address);

}  // namespace ipconfig
