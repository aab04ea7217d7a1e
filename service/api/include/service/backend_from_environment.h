// The backend the environment chooses (NETPAGES_SERVICE and friends; see docs/service.md).
// CurrentBackend uses it when no backend was installed; a host that runs on a clock of its own
// installs InstallBackend(CreateBackendFromEnvironment(itsClock)) to honour the same choice.
#pragma once

#include <memory>

#include "service/backend.h"
#include "service/sim_backend.h"

namespace service {

// clock and sleep go to the simulated machine (empty: wall clock, real sleep). Throws
// std::runtime_error naming the variable or file at fault.
std::unique_ptr<Backend> CreateBackendFromEnvironment(SimClock clock = {}, SimSleep sleep = {});

}  // namespace service
