// The firewall commands' parameters as the firewall page sends them, read into the firewall's
// terms. Each throws CommandError for a parameter that does not say what its command needs.
#pragma once

#include <string>
#include <vector>

#include "service/firewall.h"
#include "service/params.h"

namespace service::nftables {

// PORTADD's "PortInfo" document (PortNum, IPProtocol, Name): enabled, scope any.
PortException PortExceptionFrom(const Params& params);
// PORTREMOVE's "DW**443%%SZ**UDP".
PortKey PortKeyFrom(const Params& params);
// PORTENABLE's "Ports" document: runs of PortNum, IPProtocol, Enable.
std::vector<PortSwitch> PortSwitchesFrom(const Params& params);
// APPENABLE's "Apps" document: runs of AppPath, Enable.
std::vector<ProgramSwitch> ProgramSwitchesFrom(const Params& params);

// A port number as the page sends it: digits only ("0080" is 80), 1 to 65535.
uint16_t PortNumberParam(const std::string& text);
// "TCP" or "UDP" in any letter case.
Protocol ProtocolParam(const std::string& text);
std::string ProtocolText(Protocol protocol);

}  // namespace service::nftables
