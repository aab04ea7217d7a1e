// The firewall page answered from fuzzed bytes (format: support/page_session.h): shown, switched
// off, rows checked and sent, a program and a port added, a row deleted.
#include <cstdint>
#include <string_view>

#include "pages/firewall/firewall_page.h"
#include "resources/resource_ids.h"
#include "support/page_session.h"

using afx::input::Click;
using afx::input::ClickRowCheckBox;
using afx::input::ClickRowText;
using afx::input::TypeText;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PageSession<CFireWallPage> session(std::string_view(reinterpret_cast<const char*>(data), size));
    session.Show();
    session.Do([](CPropertyPage& page) { Click(page, IDC_FIREWALL_DISABLE); });
    session.Do([](CPropertyPage& page) { Click(page, IDOK); });
    for (int row = 0; row < 3; ++row)
        session.Do([row](CPropertyPage& page) { ClickRowCheckBox(page, IDC_FIREWALL_EXCEPTION_LIST, row); });
    session.Do([](CPropertyPage& page) { Click(page, IDC_FIREWALL_EXCEPTIONS_OK); });
    session.Do([](CPropertyPage& page) {
        TypeText(page, IDC_FIREWALL_PROGRAM_PATH, u"/usr/bin/ssh");
        Click(page, IDC_FIREWALL_ADD_PROGRAM);
    });
    session.Do([](CPropertyPage& page) {
        TypeText(page, IDC_FIREWALL_PORT_NAME, u"Game server");
        TypeText(page, IDC_FIREWALL_PORT_NUMBER, u"27015");
        Click(page, IDC_FIREWALL_UDP);
        Click(page, IDC_FIREWALL_ADD_PORT);
    });
    // The question before deleting is answered yes.
    session.Windows().Expect({headless::DialogKind::MessageBox, IDOK, CString(), 0});
    session.Do([](CPropertyPage& page) {
        ClickRowText(page, IDC_FIREWALL_EXCEPTION_LIST, 0);
        Click(page, IDC_FIREWALL_DELETE);
    });
    return 0;
}
