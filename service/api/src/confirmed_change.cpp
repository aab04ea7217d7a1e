#include "confirmed_change.h"

#include <optional>

#include "failure_reason.h"
#include "service/command_error.h"
#include "service/rollback_params.h"

namespace service {
namespace {

// The machine's rollback falls due this long after the countdown would end: the host reverts by
// itself at the end, the machine only when the host is gone.
constexpr int kRollbackMarginSeconds = 5;

struct Outcome {
    int returnValue = 0;
    CString answer;
};

Outcome Run(Backend& backend, Command command, const std::string& paramText = {}) {
    Outcome outcome;
    outcome.returnValue = backend.Execute(RollbackRecord(command, paramText), outcome.answer);
    return outcome;
}

// A failure of the service's own: the machine that could not be reached stays so.
int Failed(CString& answer, const std::string& reason, int returnValue) {
    answer = FromUtf8(ErrorText(reason));
    return returnValue == kUnreachableReturn ? kUnreachableReturn : 1;
}

class AskingFlag {
public:
    explicit AskingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~AskingFlag() { m_flag = false; }
    AskingFlag(const AskingFlag&) = delete;
    AskingFlag& operator=(const AskingFlag&) = delete;

private:
    bool& m_flag;
};

bool AskKeep(ConfirmationState& state, Backend& backend, const RollbackRequest& request, int seconds) {
    const AskingFlag asking(state.asking);
    ChangeQuestion question;
    question.kind = KindOf(request);
    question.command = ToUtf8(InfoOf(request.change).name);
    question.adapter = request.adapter;
    question.seconds = seconds;
    // A failed extension is not fatal: keeping then fails to confirm and says so.
    question.stillAsking = [&backend](int secondsLeft) {
        Run(backend, Command::ExtendRollback, ExtendParamText(secondsLeft + kRollbackMarginSeconds));
    };
    question.stillAsking(seconds);  // the change itself took time off the armed rollback
    try {
        return state.hook.keep(question);
    } catch (...) {
        return false;  // a question that could not be asked keeps nothing
    }
}

// After the change was made: the person's answer carried out on the machine.
int Settle(bool keep, Backend& backend, CString& answer) {
    if (keep) {
        const Outcome confirmed = Run(backend, Command::ConfirmChange);
        if (confirmed.returnValue == 0) return 0;
        const Outcome reverted = Run(backend, Command::RevertChange);
        return Failed(answer,
                      "the change could not be kept: " + ReasonOf(confirmed.answer) +
                          (reverted.returnValue == 0 ? "; it was reverted" : "; reverting failed too: " + ReasonOf(reverted.answer)),
                      confirmed.returnValue);
    }
    const Outcome reverted = Run(backend, Command::RevertChange);
    if (reverted.returnValue == 0) return Failed(answer, "reverted: not confirmed", 1);
    return Failed(answer, "not confirmed, and reverting failed: " + ReasonOf(reverted.answer), reverted.returnValue);
}

std::optional<RollbackRequest> RequestFor(const CommandRecord& record, int seconds) {
    try {
        return RollbackRequestFor(record, seconds + kRollbackMarginSeconds);
    } catch (const CommandError&) {
        return std::nullopt;  // a record the backend refuses with its own reason
    }
}

}  // namespace

int RunChange(Backend& backend, const CommandRecord& record, CString& answer, ConfirmationState& state) {
    const CommandInfo* info = FindCommand(record.CommandName.str());
    if (!info || !ChangesMachine(info->command)) return backend.Execute(record, answer);
    if (state.asking) throw CommandError("the change was not made: the last change waits to be kept or reverted");
    const std::optional<ChangeKind> kind = RevertibleChangeOf(info->command);
    const int seconds = kind && state.hook.secondsFor && state.hook.keep ? state.hook.secondsFor(*kind) : 0;
    const std::optional<RollbackRequest> request = seconds > 0 ? RequestFor(record, seconds) : std::nullopt;
    if (!request) return backend.Execute(record, answer);

    const Outcome armed = Run(backend, Command::ArmRollback, ArmParamText(*request));
    if (armed.returnValue != 0)
        return Failed(answer, "the change was not made: its rollback could not be armed: " + ReasonOf(armed.answer),
                      armed.returnValue);
    if (ReadNotArmed(ToUtf8(armed.answer))) return backend.Execute(record, answer);

    const int changed = backend.Execute(record, answer);
    if (changed != 0) {
        // Whatever part of it was made goes back with the rollback.
        const Outcome reverted = Run(backend, Command::RevertChange);
        if (reverted.returnValue != 0) answer += FromUtf8("; reverting it failed: " + ReasonOf(reverted.answer));
        return changed;
    }
    return Settle(AskKeep(state, backend, *request, seconds), backend, answer);
}

}  // namespace service
