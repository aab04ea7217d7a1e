// netpages-bridge answering with the endpoint listing of a busy machine (large_listing.h) and
// nothing for every other command: the real bridge server carrying answers larger than a frame,
// without a machine of that many sockets, and without the script backend's bound on its files.
//
//   listing_bridge
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "bridge_server.h"
#include "large_listing.h"
#include "service/backend.h"

namespace {

class ListingBackend : public service::Backend {
public:
    int Execute(const CommandRecord& record, CString& answer) override {
        if (record.CommandName == u"GETSYSPORTLISTMONITOR") answer += m_listing;
        return 0;
    }

private:
    const CString m_listing{bridge_test::LargeListing(bridge_test::kBusyMachineSockets)};
};

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    service::InstallBackend(std::make_unique<ListingBackend>());
    return service::bridge::ServeBridge(STDIN_FILENO, STDOUT_FILENO, {"listing", "far"}, std::cerr);
}
