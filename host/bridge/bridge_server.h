// The far side of the bridge: reads requests from input and answers them on output through the
// command service of this process, until the input ends (docs/bridge.md).
#pragma once

#include <ostream>
#include <string>

namespace service::bridge {

struct BridgeIdentity {
    std::string backend;  // the backend that answers here, as NETPAGES_SERVICE names it
    std::string machine;  // this machine's host name
};

// Returns 0 when the input ended, 1 after refusing a client that broke the protocol (the refusal
// is sent to it and written to log). The service is closed at the end if it was opened.
int ServeBridge(int input, int output, const BridgeIdentity& identity, std::ostream& log);

}  // namespace service::bridge
