// A change the host asks the person to keep: the machine's rollback armed before it, the question
// after it, then the rollback dropped or carried out. Every other record goes straight through.
#pragma once

#include "base/cstring.h"
#include "service/backend_interface.h"
#include "service/change_confirmation.h"

namespace service {

struct ConfirmationState {
    ChangeConfirmation hook;
    bool asking = false;  // a question is open: no other change until it is settled
};

// What ExecCMD runs for a record; throws CommandError for a change refused while a question is open.
int RunChange(Backend& backend, const CommandRecord& record, CString& answer, ConfirmationState& state);

}  // namespace service
