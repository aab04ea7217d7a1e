// The firewall commands as the pages send them, carried out on a firewall that the kernel path
// (our nftables table) or firewalld keeps: both offer the same operations, and both are only
// asked to let through a program this machine has.
#pragma once

#include <string>

#include "service/command_error.h"
#include "service/command_table.h"
#include "service/firewall_params.h"
#include "service/params.h"
#include "service/program_file.h"

namespace service::linux_system {

// The answer text of a firewall command; throws CommandError for any other command.
template <class Firewall>
std::string FirewallAnswer(Firewall& firewall, Command command, const Params& params) {
    switch (command) {
        case Command::FirewallIsOn: return firewall.IsOn() ? "1" : "0";
        case Command::FirewallEnable: firewall.SetEnabled(true); return {};
        case Command::FirewallDisable: firewall.SetEnabled(false); return {};
        case Command::FirewallAppAdd: {
            const std::string path = ReadProgramPath(params);
            CheckProgramFile(path);
            firewall.AddProgram(path);
            return {};
        }
        case Command::FirewallAppRemove: firewall.RemoveProgram(ReadProgramPath(params)); return {};
        case Command::FirewallAppEnable: firewall.SetProgramsEnabled(ReadProgramSwitches(params)); return {};
        case Command::FirewallPortAdd: {
            // A port the page adds is enabled, for any computer.
            const PortAddition addition = ReadPortInfo(params);
            firewall.AddPort({addition.key.port, addition.key.protocol, addition.name});
            return {};
        }
        case Command::FirewallPortRemove: firewall.RemovePort(ReadPortRemoval(params)); return {};
        case Command::FirewallPortEnable: firewall.SetPortsEnabled(ReadPortSwitches(params)); return {};
        case Command::FirewallGetException: return firewall.ExceptionListXml();
        default: throw CommandError("the command is not known to this backend");
    }
}

}  // namespace service::linux_system
