// What the firewall page asks of whoever keeps the firewall: our nftables table, firewalld, or a
// keeper that refuses (ufw). Each operation throws CommandError with the reason it refused, and
// then has changed nothing.
#pragma once

#include <string>
#include <vector>

#include "service/firewall_exceptions.h"
#include "service/firewall_params.h"

namespace service {

class FirewallOwner {
public:
    virtual ~FirewallOwner() = default;

    virtual bool IsOn() = 0;                                                   // WINDOWSFIREWALLISON
    virtual void SetEnabled(bool on) = 0;                                      // ENABLE, DISABLE
    virtual void AddPort(const PortException& exception) = 0;                  // PORTADD
    virtual void RemovePort(const PortKey& key) = 0;                           // PORTREMOVE
    virtual void SetPortsEnabled(const std::vector<PortSwitch>& switches) = 0;  // PORTENABLE, all or none
    virtual void AddProgram(const std::string& path) = 0;                      // APPADD: enabled, scope any
    virtual void RemoveProgram(const std::string& path) = 0;                   // APPREMOVE
    virtual void SetProgramsEnabled(const std::vector<ProgramSwitch>& switches) = 0;  // APPENABLE, all or none
    // WINDOWSFIREWALLGETEXCEPTION: Apps (Path, Scope, Action, Name) then Ports (Port, Protocol,
    // Scope, Action, Name), in the order they were added.
    virtual std::string ExceptionListXml() = 0;

    // Whether the firewall guards the adapters, as the connection details show it.
    virtual bool GuardsAdapters() { return IsOn(); }
};

}  // namespace service
