// The commands of the simulated machine, one function each. A function reads its parameters,
// changes the machine and returns the answer text; a refused command throws CommandError, and the
// caller puts back the part of the machine the command may change (HandlerOf).
#pragma once

#include <string>

#include "machine.h"
#include "rollback.h"
#include "service/command_table.h"
#include "service/params.h"

namespace service::sim {

struct Request {
    Machine& machine;
    const Params& params;
    Millis now;
    Millis wall{0};  // Unix time, for the deadline of a rollback
};

struct Handler {
    std::string (*run)(Request&);
    Part changes;
};
// Throws CommandError for a command without a handler.
Handler HandlerOf(Command command);

// Addressing: adapters, DHCP, DNS.
std::string GetAdapterConfigInfo(Request& request);
std::string GetDhcpInfo(Request& request);
std::string GetConnInfo(Request& request);
std::string GetDnsInfo(Request& request);
std::string SetDhcpEnable(Request& request);
std::string RegSetIp(Request& request);
std::string SetNetworkParm(Request& request);

// The traffic monitor and the endpoint lists.
std::string InitNetMonitor(Request& request);
std::string CloseNetMonitor(Request& request);
std::string ClearNetMonitor(Request& request);
std::string GetDescriptionsMonitor(Request& request);
std::string GetPortListMonitor(Request& request);
std::string GetSysPortListMonitor(Request& request);

// The firewall.
std::string FirewallIsOn(Request& request);
std::string FirewallEnable(Request& request);
std::string FirewallDisable(Request& request);
std::string FirewallAppAdd(Request& request);
std::string FirewallAppRemove(Request& request);
std::string FirewallAppEnable(Request& request);
std::string FirewallPortAdd(Request& request);
std::string FirewallPortRemove(Request& request);
std::string FirewallPortEnable(Request& request);
std::string FirewallGetException(Request& request);

// The rollback of a change the host asks the person to keep (service/rollback_params.h).
std::string ArmRollback(Request& request);
std::string ExtendRollback(Request& request);
std::string ConfirmChange(Request& request);
std::string RevertChange(Request& request);
// Whether an armed rollback fell due unconfirmed, and carrying it out.
bool RollbackDue(const Machine& machine, Millis wall);
void TakeBack(Machine& machine);

}  // namespace service::sim
