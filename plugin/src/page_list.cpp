/*
 * Builds the three pages and gives them to the host as all or nothing: unique_ptrs hold them until
 * the whole set exists, then the list takes them and the command service is opened.
 */
#include "plugin/page_list.h"

#include <memory>
#include <new>

#include "pages/firewall/firewall_page.h"
#include "pages/ipconfig/ip_config_page.h"
#include "pages/monitor/network_monitor_page.h"
#include "service/command_service.h"

namespace plugin {
namespace {

CPropertyPage* CreateModulePage(int position) {
    switch (position) {
        case 0: return new (std::nothrow) CIPConfig();
        case 1: return new (std::nothrow) CNetWorkMonitorPage();
        case 2: return new (std::nothrow) CFireWallPage();
        default: return nullptr;
    }
}

// The local static is built on first use, so a factory can be set even during static
// initialization.
PageFactory& Factory() {
    static PageFactory factory;
    return factory;
}

}  // namespace

void SetPageFactory(PageFactory factory) { Factory() = std::move(factory); }

int GetPropPageList(CPtrList* pages) {
    if (!pages) return -1;
    std::unique_ptr<CPropertyPage> created[3];
    for (int position = 0; position < 3; ++position) {
        created[position].reset(Factory() ? Factory()(position) : CreateModulePage(position));
        // The pages made so far are destroyed in creation order; the host's list stays untouched.
        if (!created[position]) {
            for (auto& page : created) page.reset();
            return -1;
        }
    }
    for (auto& page : created) pages->AddTail(page.release());
    // The result is dropped: the pages are already handed over, so a service that fails to open
    // still yields 0.
    InitModelInterfaceDLL();
    return 0;
}

int InitModelInterfaceDLL() { return InitModelInterface(CString()) != 0 ? 1 : 0; }

}  // namespace plugin
