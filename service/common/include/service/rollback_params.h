// The rollback of a change a person is asked to keep: which commands make such a change, and the
// parameters and answers of ARMROLLBACK, EXTENDROLLBACK, CONFIRMCHANGE and REVERTCHANGE, read and
// written once for the service and every backend.
//
//   ARMROLLBACK     SZ change command name %% SZ adapter ("" for the firewall) %% DW seconds:
//                   the machine takes back what the change is about to do when the seconds pass
//                   unconfirmed. Answers "" when armed, NotArmedAnswer when it cannot arm one
//                   (the change is then made without a question), an error when arming failed.
//   EXTENDROLLBACK  DW seconds: the armed rollback now falls due that many seconds from now.
//   CONFIRMCHANGE   none: the change stays; the rollback is dropped.
//   REVERTCHANGE    none: the machine goes back to what it had when the rollback was armed.
// Confirming or reverting with nothing armed (a failed change already undone) answers "".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service/change_kind.h"
#include "service/command_record.h"
#include "service/command_table.h"
#include "service/params.h"

namespace service {

// The kind of a change a rollback can cover; none for queries and for REGSETIP, which only stores
// what SETNETWORKPARM applies.
std::optional<ChangeKind> RevertibleChangeOf(Command command);
// ARMROLLBACK, EXTENDROLLBACK, CONFIRMCHANGE, REVERTCHANGE.
bool IsRollbackCommand(Command command);
// Any command that changes the machine, REGSETIP included.
bool ChangesMachine(Command command);

struct RollbackRequest {
    Command change = Command::SetNetworkParm;
    std::string adapter;  // addressing changes: the adapter it changes
    int64_t seconds = 0;
};

// The rollback for a change record: its command and adapter, with the seconds given. Throws
// CommandError for a record that names no revertible change or whose parameters do not parse.
RollbackRequest RollbackRequestFor(const CommandRecord& change, int64_t seconds);
// ARMROLLBACK's parameters; throws CommandError for a change that is not revertible, an adapter
// missing for an addressing change, or seconds outside 1 to kLongestRollbackSeconds.
RollbackRequest ReadRollbackRequest(const Params& params);
ChangeKind KindOf(const RollbackRequest& request);
// EXTENDROLLBACK's seconds, as checked above.
int64_t ReadRollbackSeconds(const Params& params);

inline constexpr int64_t kLongestRollbackSeconds = 3600;

// The record of a rollback command with its parameter text (ArmRollback... RevertChange).
CommandRecord RollbackRecord(Command command, const std::string& paramText = {});
std::string ArmParamText(const RollbackRequest& request);
std::string ExtendParamText(int64_t seconds);

// ARMROLLBACK's answer from a backend that cannot arm a rollback for the change, and the reason
// read back from it (none: the answer says something else).
std::string NotArmedAnswer(const std::string& reason);
std::optional<std::string> ReadNotArmed(const std::string& answer);

}  // namespace service
