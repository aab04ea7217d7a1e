#include "kernel_owners.h"

namespace service::linux_system {

std::string KernelAddressing::AdapterConfigAnswer() {
    return linux_system::AdapterConfigAnswer(ReadAdapters(), m_serversOf);
}

std::string KernelAddressing::DhcpAnswer(const std::string& adapter) {
    return linux_system::DhcpAnswer(ReadAdapters(), adapter);
}

std::string KernelAddressing::ConnectionAnswer(const ConnectionQuery& query, bool firewallOn) {
    return linux_system::ConnectionAnswer(ReadAdapters(), query, firewallOn);
}

std::string KernelDns::DnsAnswer() { return linux_system::DnsAnswer(); }

}  // namespace service::linux_system
