// The connection monitor page answered from fuzzed bytes (format: support/page_session.h):
// shown, its three timers run, another adapter chosen, local connections shown.
#include <cstdint>
#include <string_view>

#include "pages/monitor/network_monitor_page.h"
#include "resources/resource_ids.h"
#include "support/page_session.h"

using afx::input::ChooseEntry;
using afx::input::Click;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PageSession<CNetWorkMonitorPage> session(std::string_view(reinterpret_cast<const char*>(data), size));
    session.Show();
    session.Advance(10000);
    session.Do([](CPropertyPage& page) { ChooseEntry(page, IDC_MONITOR_ADAPTER_LIST, 1); });
    session.Do([](CPropertyPage& page) { Click(page, IDC_MONITOR_SHOW_LOCAL); });
    session.Advance(61000);
    return 0;
}
