// The simulated machine's rollback: the part a change makes is held with a deadline in the
// machine (and so in the state file), and given back when the deadline passes unconfirmed, also by
// a later process that opens the state file.
#include "commands.h"
#include "service/command_error.h"
#include "service/rollback_params.h"

namespace service::sim {
namespace {

Millis Seconds(int64_t seconds) { return std::chrono::seconds(seconds); }

}  // namespace

std::string ArmRollback(Request& request) {
    const RollbackRequest rollback = ReadRollbackRequest(request.params);
    Machine& machine = request.machine;
    if (machine.held) throw CommandError("another change waits to be kept or reverted");
    HeldState held;
    held.due = request.wall + Seconds(rollback.seconds);
    if (KindOf(rollback) == ChangeKind::Firewall) {
        held.firewall = machine.firewall;
    } else {
        const Adapter* adapter = machine.FindAdapter(rollback.adapter);
        if (!adapter) throw CommandError("unknown adapter \"" + rollback.adapter + "\"");
        held.adapter = *adapter;
    }
    machine.held = std::move(held);
    return {};
}

std::string ExtendRollback(Request& request) {
    const int64_t seconds = ReadRollbackSeconds(request.params);
    if (!request.machine.held) throw CommandError("no rollback is armed");
    request.machine.held->due = request.wall + Seconds(seconds);
    return {};
}

std::string ConfirmChange(Request& request) {
    request.machine.held.reset();
    return {};
}

std::string RevertChange(Request& request) {
    TakeBack(request.machine);
    return {};
}

bool RollbackDue(const Machine& machine, Millis wall) { return machine.held && wall >= machine.held->due; }

void TakeBack(Machine& machine) {
    if (!machine.held) return;
    HeldState& held = *machine.held;
    if (held.firewall) machine.firewall = std::move(*held.firewall);
    if (held.adapter) {
        if (Adapter* adapter = machine.FindAdapter(held.adapter->name)) *adapter = std::move(*held.adapter);
    }
    machine.held.reset();
}

}  // namespace service::sim
