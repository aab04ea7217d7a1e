// Answers of the connection monitor's endpoint and rate queries.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "socket_owners.h"
#include "traffic_monitor.h"

namespace service::linux_system {

class EndpointLister {
public:
    // proc: where the sockets' owners are read (SystemRoots).
    explicit EndpointLister(std::filesystem::path proc) : m_owners(std::move(proc)) {}

    // GETSYSPORTLISTMONITOR: every TCP and UDP endpoint with its owner, listening ones included;
    // endpoints on a loopback address only when showLocal is set. Empty when sock_diag fails.
    // UTF-16 as the record's answer is: the largest of the answers, written once.
    std::u16string Answer(bool showLocal);

private:
    SocketOwners m_owners;
};

// GETPORTLISTMONITOR from one reading of the monitor; empty when no endpoint is to be reported.
// The download rate goes into "Up" and the upload rate into "Down", as the page fills its columns.
std::string RatesAnswer(const std::vector<EndpointRate>& rates);

}  // namespace service::linux_system
