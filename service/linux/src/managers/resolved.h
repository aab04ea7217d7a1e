// systemd-resolved over D-Bus: the name servers behind its 127.0.0.53 stub.
#pragma once

#include <string>
#include <vector>

#include "bus_connection.h"

namespace service::linux_system::managers {

class Resolved {
public:
    explicit Resolved(BusConnection& bus) : m_bus(bus) {}

    // Every server it uses, the global ones (interface 0) first, in its order.
    std::vector<std::string> Servers();
    // The servers of one link.
    std::vector<std::string> LinkServers(int index);

private:
    BusConnection& m_bus;
};

}  // namespace service::linux_system::managers
