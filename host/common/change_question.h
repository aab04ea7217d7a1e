// The hosts' question after a change: "keep these settings?" with a countdown, in the pages'
// language, asked through the window system for the changes the settings choose:
//   ConfirmChanges = network (default): addressing changes, and firewall changes on another
//                    machine; all: every change; never: none
//   ConfirmSeconds = the countdown, 5 to 300 seconds (default 20)
// A value the host cannot use is told on the debugger output and the default taken.
#pragma once

#include "service/change_kind.h"

enum class ConfirmedChanges { Network, All, Never };

struct ConfirmPolicy {
    ConfirmedChanges changes = ConfirmedChanges::Network;
    int seconds = 20;
    bool otherMachine = false;  // the pages change another machine (NETPAGES_REMOTE)
};

// From the host's settings and the environment.
ConfirmPolicy ReadConfirmPolicy();
// The countdown for a change of that kind; 0: not asked.
int ConfirmSecondsFor(const ConfirmPolicy& policy, service::ChangeKind kind);
// Installs the question in the service (service/change_confirmation.h); UninstallChangeQuestion
// before the window system goes.
void InstallChangeQuestion(const ConfirmPolicy& policy);
void UninstallChangeQuestion();
