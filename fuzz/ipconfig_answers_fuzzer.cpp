// The network configuration page answered from fuzzed bytes (format: support/page_session.h):
// shown, left to tick and retry, every adapter chosen, then fixed and automatic addressing
// applied as a person would.
#include <cstdint>
#include <string_view>

#include "pages/ipconfig/ip_config_page.h"
#include "resources/resource_ids.h"
#include "support/page_session.h"

using afx::input::ChooseEntry;
using afx::input::Click;
using afx::input::SetIpField;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PageSession<CIPConfig> session(std::string_view(reinterpret_cast<const char*>(data), size));
    session.Show();
    session.Advance(5000);
    for (int entry = 1; entry < 4; ++entry)
        session.Do([entry](CPropertyPage& page) { ChooseEntry(page, IDC_IPCONFIG_ADAPTER_LIST, entry); });
    // Fixed addressing: Modify, type an address and a mask, OK.
    session.Do([](CPropertyPage& page) { Click(page, IDOK); });
    session.Do([](CPropertyPage& page) {
        if (page.Dialog()->Find(IDC_IPCONFIG_AUTO_IP)->check == BST_CHECKED) Click(page, IDC_IPCONFIG_AUTO_IP);
        for (int field = 0; const int value : {192, 0, 2, 30}) SetIpField(page, IDC_IPCONFIG_IP_ADDRESS, field++, value);
        for (int field = 0; const int value : {255, 255, 255, 0}) SetIpField(page, IDC_IPCONFIG_SUBNET_MASK, field++, value);
    });
    session.Do([](CPropertyPage& page) { Click(page, IDOK); });
    // Automatic addressing: Modify, tick the box, OK.
    session.Do([](CPropertyPage& page) { Click(page, IDOK); });
    session.Do([](CPropertyPage& page) { Click(page, IDC_IPCONFIG_AUTO_IP); });
    session.Do([](CPropertyPage& page) { Click(page, IDOK); });
    session.Advance(5000);
    return 0;
}
