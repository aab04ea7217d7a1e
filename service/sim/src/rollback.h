// Running a command so that a refused one leaves the machine as it was: the part the command may
// change is copied and put back when it throws, except the firewall, which can hold many
// exceptions and undoes its logged changes instead; a command that changes nothing copies nothing.
#pragma once

#include <functional>
#include <string>

#include "machine.h"

namespace service::sim {

// The parts of the machine a command may change; each command changes at most one.
// Held: an armed rollback, with the adapters and the firewall it may give back.
enum class Part { Nothing, Monitor, Adapters, Firewall, Held };

std::string RunRollingBack(Machine& machine, Part part, const std::function<std::string(Machine&)>& run);

}  // namespace service::sim
