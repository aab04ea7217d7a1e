// Which backend answers the command service (service/backend_interface.h says what one is).
#pragma once

#include <memory>

#include "service/backend_interface.h"

namespace service {

// Replaces the backend that answers ExecCMD (hosts and tests); null removes it.
void InstallBackend(std::unique_ptr<Backend> backend);
// The installed backend, created from the environment on first use when none was installed:
// NETPAGES_SERVICE = sim (default) | script | linux; see docs/service.md.
Backend& CurrentBackend();

}  // namespace service
