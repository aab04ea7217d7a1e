#include <exception>
#include <string>

#include "service/change_authorization.h"
#include "service/command_error.h"

namespace service {

ChangeAuthorization::ChangeAuthorization(RightCheck check) : m_check(std::move(check)) {}

void ChangeAuthorization::Require(Command command) const {
    if (!InfoOf(command).changes) return;
    std::string refusal = "changing the network needs the right to administer it (CAP_NET_ADMIN)";
    try {
        if (m_check && m_check()) return;
    } catch (const std::exception& error) {
        refusal = std::string("the right to administer the network could not be checked (") + error.what() + ")";
    } catch (...) {
        refusal = "the right to administer the network could not be checked";
    }
    throw CommandError(refusal + "; nothing was changed");
}

}  // namespace service
