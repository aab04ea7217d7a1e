// The right to change the network: every command the command table marks as a change needs it,
// queries do not. The check is handed in, so that tests can stand in for a caller without the right.
#pragma once

#include <functional>

#include "service/command_table.h"

namespace service {

// Whether the calling thread may administer the network: CAP_NET_ADMIN in its effective set,
// whatever its user id. Throws std::system_error when the capabilities cannot be read.
bool HoldsNetworkAdminRight();

class ChangeAuthorization {
public:
    using RightCheck = std::function<bool()>;

    explicit ChangeAuthorization(RightCheck check = HoldsNetworkAdminRight);

    // Throws CommandError for a change command unless the check grants the right; a check that
    // fails in any way denies. Queries pass without a check.
    void Require(Command command) const;

private:
    RightCheck m_check;
};

}  // namespace service
