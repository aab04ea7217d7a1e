/*
 * Maps each command to the function that carries it out and to the part of the machine that
 * function may change. The caller runs the function and, when it throws CommandError, uses the
 * part to put the machine back as it was.
 */
#include "commands.h"

#include "service/command_error.h"

namespace service::sim {

// The part has to cover whatever the function changes, since a change outside it would survive a
// refused command. When a handler starts to touch more of the machine, its entry here must follow.
Handler HandlerOf(Command command) {
    switch (command) {
    case Command::InitNetMonitor: return {InitNetMonitor, Part::Monitor};
    case Command::CloseNetMonitor: return {CloseNetMonitor, Part::Monitor};
    case Command::ClearNetMonitor: return {ClearNetMonitor, Part::Monitor};
    // Part::Nothing is for functions that only read, leaving nothing to put back after a refusal.
    case Command::GetDescriptionsMonitor: return {GetDescriptionsMonitor, Part::Nothing};
    case Command::GetPortListMonitor: return {GetPortListMonitor, Part::Monitor};
    case Command::GetSysPortListMonitor: return {GetSysPortListMonitor, Part::Nothing};
    case Command::SetNetworkParm: return {SetNetworkParm, Part::Adapters};
    case Command::SetDhcpEnable: return {SetDhcpEnable, Part::Adapters};
    case Command::RegSetIp: return {RegSetIp, Part::Adapters};
    case Command::GetConnInfo: return {GetConnInfo, Part::Nothing};
    case Command::GetDnsInfo: return {GetDnsInfo, Part::Nothing};
    case Command::GetDhcpInfo: return {GetDhcpInfo, Part::Nothing};
    case Command::GetAdapterConfigInfo: return {GetAdapterConfigInfo, Part::Nothing};
    case Command::FirewallIsOn: return {FirewallIsOn, Part::Nothing};
    case Command::FirewallEnable: return {FirewallEnable, Part::Firewall};
    case Command::FirewallDisable: return {FirewallDisable, Part::Firewall};
    case Command::FirewallAppAdd: return {FirewallAppAdd, Part::Firewall};
    case Command::FirewallAppRemove: return {FirewallAppRemove, Part::Firewall};
    case Command::FirewallAppEnable: return {FirewallAppEnable, Part::Firewall};
    case Command::FirewallPortAdd: return {FirewallPortAdd, Part::Firewall};
    case Command::FirewallPortRemove: return {FirewallPortRemove, Part::Firewall};
    case Command::FirewallPortEnable: return {FirewallPortEnable, Part::Firewall};
    case Command::FirewallGetException: return {FirewallGetException, Part::Nothing};
    case Command::ArmRollback: return {ArmRollback, Part::Held};
    case Command::ExtendRollback: return {ExtendRollback, Part::Held};
    case Command::ConfirmChange: return {ConfirmChange, Part::Held};
    case Command::RevertChange: return {RevertChange, Part::Held};
    }
    // Reached by a value without a case above; having no default label lets compilers warn when a
    // new Command is not listed.
    throw CommandError("the command has no handler");
}

}  // namespace service::sim
