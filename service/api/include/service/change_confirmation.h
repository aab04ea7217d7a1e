// The host's question whether to keep a change: after a change that the host asks about goes
// through, ExecCMD of that change asks the installed confirmation and returns once it is
// settled. The machine that changed holds a rollback meanwhile (ARMROLLBACK, armed before the
// change): kept, the rollback is dropped; not kept, the machine goes back, and the change answers
// as a failed one ("reverted: not confirmed"). A backend that cannot arm a rollback for a change
// makes it without a question. docs/safe-apply.md tells who arms what.
#pragma once

#include <functional>
#include <string>

#include "service/change_kind.h"

namespace service {

struct ChangeQuestion {
    ChangeKind kind = ChangeKind::Addressing;
    std::string command;  // the change's CommandName
    std::string adapter;  // addressing changes: the adapter changed
    int seconds = 0;      // the countdown, as secondsFor gave it
    // Called as the countdown goes (secondsLeft, once a second): keeps the machine's rollback
    // armed for that long and a few seconds more.
    std::function<void(int secondsLeft)> stillAsking;
};

struct ChangeConfirmation {
    // The seconds a person gets to keep a change of that kind; 0: the change is not asked about.
    std::function<int(ChangeKind)> secondsFor;
    // Asks once the change is made; true keeps it. Every other outcome (the countdown's end, the
    // dialog closed) is false.
    std::function<bool(const ChangeQuestion&)> keep;
};

// Installs the host's question; an empty one (the default) asks nothing.
void InstallChangeConfirmation(ChangeConfirmation confirmation);

}  // namespace service
