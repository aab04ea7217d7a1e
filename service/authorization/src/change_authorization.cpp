/*
 * Refuses commands that change the network unless the supplied check grants the right. Require
 * returns silently when the command may go on and throws otherwise, so it has to run before the
 * command does.
 */
#include <exception>
#include <string>

#include "service/change_authorization.h"
#include "service/command_error.h"

namespace service {

bool IsChangeCommand(Command command) {
    switch (command) {
        case Command::SetNetworkParm:
        case Command::SetDhcpEnable:
        case Command::RegSetIp:
        case Command::FirewallEnable:
        case Command::FirewallDisable:
        case Command::FirewallAppAdd:
        case Command::FirewallAppRemove:
        case Command::FirewallAppEnable:
        case Command::FirewallPortAdd:
        case Command::FirewallPortRemove:
        case Command::FirewallPortEnable:
            return true;
        // A command not listed above counts as a query and skips the check, so a new change
        // command must be added to the list.
        default:
            return false;
    }
}

ChangeAuthorization::ChangeAuthorization(RightCheck check) : m_check(std::move(check)) {}

void ChangeAuthorization::Require(Command command) const {
    if (!IsChangeCommand(command)) return;
    std::string refusal = "changing the network needs the right to administer it (CAP_NET_ADMIN)";
    try {
        // An empty check is tested first because calling it would throw; like a false answer, it
        // ends in the refusal text set above.
        if (m_check && m_check()) return;
    } catch (const std::exception& error) {
        refusal = std::string("the right to administer the network could not be checked (") + error.what() + ")";
    } catch (...) {
        refusal = "the right to administer the network could not be checked";
    }
    throw CommandError(refusal + "; nothing was changed");
}

}  // namespace service
