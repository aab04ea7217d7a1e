// The machine's sockets that wait for traffic, with their programs: what the firewall's program
// exceptions open. Safe to call from any thread (the firewall looks again from a thread of its own).
#pragma once

#include <filesystem>
#include <mutex>
#include <vector>

#include "service/firewall_exceptions.h"
#include "socket_owners.h"

namespace service::linux_system {

class ListeningSockets {
public:
    // proc: where the sockets' owners are read (SystemRoots).
    explicit ListeningSockets(std::filesystem::path proc) : m_owners(std::move(proc)) {}

    std::vector<service::ListeningSocket> Read();

private:
    std::mutex m_mutex;
    SocketOwners m_owners;
};

}  // namespace service::linux_system
