#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "service/change_authorization.h"

namespace service {

// Root without CAP_NET_ADMIN in its effective set is refused by the kernel, so the capability is
// what counts, never the user id.
bool HoldsNetworkAdminRight() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, sets) != 0)
        throw std::system_error(errno, std::generic_category(), "capget");
    return (sets[CAP_TO_INDEX(CAP_NET_ADMIN)].effective & CAP_TO_MASK(CAP_NET_ADMIN)) != 0;
}

}  // namespace service
