/*
 * Runs a command and puts the machine back if it throws, then passes the exception on. The part
 * named by the caller decides how: by a copy taken beforehand, or by the firewall's log of
 * changes. A change outside the named part is not undone.
 */
#include "rollback.h"

namespace service::sim {
namespace {

// The value must be a part of the same machine, since the command changes it through the machine
// while only the copy here remembers it.
template <typename Value>
std::string RunKeeping(Machine& machine, Value& value, const std::function<std::string(Machine&)>& run) {
    Value kept = value;
    try {
        return run(machine);
    } catch (...) {
        value = std::move(kept);
        throw;
    }
}

// The firewall logs its changes instead.
std::string RunLogging(Machine& machine, const std::function<std::string(Machine&)>& run) {
    machine.firewall.OpenLog();
    try {
        std::string text = run(machine);
        // Only once the command has returned are the logged changes final; the text waits in a
        // local until then.
        machine.firewall.Keep();
        return text;
    } catch (...) {
        machine.firewall.Undo();
        throw;
    }
}

// A rollback armed, extended, dropped or carried out: all it may touch is copied.
std::string RunKeepingHeld(Machine& machine, const std::function<std::string(Machine&)>& run) {
    std::vector<Adapter> adapters = machine.adapters;
    Firewall firewall = machine.firewall;
    std::optional<HeldState> held = machine.held;
    try {
        return run(machine);
    } catch (...) {
        machine.adapters = std::move(adapters);
        machine.firewall = std::move(firewall);
        machine.held = std::move(held);
        throw;
    }
}

}  // namespace

std::string RunRollingBack(Machine& machine, Part part, const std::function<std::string(Machine&)>& run) {
    switch (part) {
    case Part::Monitor: return RunKeeping(machine, machine.monitor, run);
    case Part::Adapters: return RunKeeping(machine, machine.adapters, run);
    case Part::Firewall: return RunLogging(machine, run);
    case Part::Held: return RunKeepingHeld(machine, run);
    case Part::Nothing: break;
    }
    return run(machine);
}

}  // namespace service::sim
