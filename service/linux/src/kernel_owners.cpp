#include "kernel_owners.h"

#include "service/command_error.h"
#include "service/rollback_params.h"

namespace service::linux_system {

std::string KernelAddressing::AdapterConfigAnswer() {
    const AddressingFacts facts{m_serversOf, [this](const std::string& adapter, int index) {
                                    return m_addressing.DhcpClientServes(adapter, index);
                                }};
    return linux_system::AdapterConfigAnswer(ReadAdapters(), facts, m_roots);
}

std::string KernelAddressing::DhcpAnswer(const std::string& adapter) {
    return linux_system::DhcpAnswer(ReadAdapters(), adapter, m_roots);
}

std::string KernelAddressing::ConnectionAnswer(const ConnectionQuery& query, bool firewallOn) {
    return linux_system::ConnectionAnswer(ReadAdapters(), query, firewallOn, m_roots);
}

std::string KernelAddressing::ArmRollback(const std::string&, int64_t) {
    return NotArmedAnswer("this machine cannot arm a rollback of its kernel's addressing yet");
}

void KernelAddressing::ExtendRollback(int64_t) { throw CommandError("no rollback is armed"); }

std::string KernelDns::DnsAnswer() { return linux_system::DnsAnswer(m_roots); }

}  // namespace service::linux_system
