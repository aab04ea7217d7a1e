#include "service/command_service.h"

#include <exception>
#include <mutex>
#include <utility>

#include "base/library_state.h"
#include "service/backend.h"
#include "service/backend_from_environment.h"
#include "service/command_error.h"
#include "service/command_failure.h"
#include "confirmed_change.h"
#include "failure_reason.h"

namespace service {
namespace {

// Stands in when the environment names a backend that cannot be started: every command answers
// why, so the pages show their error messages instead of the process ending.
class UnavailableBackend : public Backend {
public:
    explicit UnavailableBackend(std::string reason) : m_reason(std::move(reason)) {}
    bool Open() override { return false; }
    int Execute(const CommandRecord&, CString&) override { throw CommandError(m_reason); }

private:
    std::string m_reason;
};

// The failures of the installed backend's commands, behind a lock of their own: a host asks for
// them between commands and never waits for one.
struct FailureRecord {
    std::mutex mutex;
    uint64_t failures = 0;
    CommandFailure standing;
    CommandFailure lastUnreachable;
};

struct ServiceState {
    // Recursive: a backend that calls back into the service must not hang it.
    std::recursive_mutex mutex;
    std::unique_ptr<Backend> backend;
    bool open = false;
    FailureRecord failures;
    ConfirmationState confirmation;
};

// Still open when a module's unload hook closes the service during process exit.
constinit base::LibraryState<ServiceState> g_state;
__attribute__((destructor)) void ReleaseState() { g_state.Release(); }

ServiceState& State() { return g_state.Get(); }

Backend& CurrentLocked(ServiceState& state) {
    if (!state.backend) {
        try {
            state.backend = CreateBackendFromEnvironment();
        } catch (const std::exception& error) {
            state.backend = std::make_unique<UnavailableBackend>(error.what());
        }
    }
    return *state.backend;
}

void NoteOutcome(FailureRecord& record, const CommandRecord& command, int returnValue, const CString& answer) {
    std::lock_guard lock(record.mutex);
    const std::string name = ToUtf8(command.CommandName);
    if (returnValue == 0) {
        CommandFailure& standing = record.standing;
        if (standing.serial != 0 && (standing.unreachable || standing.command == name)) standing = {};
        return;
    }
    record.standing = {++record.failures, name, ReasonOf(answer), returnValue == kUnreachableReturn};
    if (record.standing.unreachable) record.lastUnreachable = record.standing;
}

void ForgetFailures(FailureRecord& record) {
    std::lock_guard lock(record.mutex);
    record.failures = 0;
    record.standing = {};
    record.lastUnreachable = {};
}

bool OpenLocked(ServiceState& state) {
    try {
        state.open = CurrentLocked(state).Open();
    } catch (const std::exception&) {
        state.open = false;
    }
    return state.open;
}

}  // namespace

void InstallBackend(std::unique_ptr<Backend> backend) {
    ServiceState& state = State();
    std::lock_guard lock(state.mutex);
    const bool wasOpen = state.open;
    if (wasOpen && state.backend) state.backend->Close();
    state.open = false;
    state.backend = std::move(backend);
    ForgetFailures(state.failures);  // they were the old backend's
    if (wasOpen && state.backend) OpenLocked(state);
}

Backend& CurrentBackend() {
    ServiceState& state = State();
    std::lock_guard lock(state.mutex);
    return CurrentLocked(state);
}

CommandFailure StandingFailure() {
    FailureRecord& record = State().failures;
    std::lock_guard lock(record.mutex);
    return record.standing;
}

void InstallChangeConfirmation(ChangeConfirmation confirmation) {
    ServiceState& state = State();
    std::lock_guard lock(state.mutex);
    state.confirmation.hook = std::move(confirmation);
}

CommandFailure LastUnreachable() {
    FailureRecord& record = State().failures;
    std::lock_guard lock(record.mutex);
    return record.lastUnreachable;
}

}  // namespace service

int InitModelInterface(const CString&) {
    service::ServiceState& state = service::State();
    std::lock_guard lock(state.mutex);
    // Every opening reaches the backend; backends take repeated openings as harmless.
    return service::OpenLocked(state) ? 1 : 0;
}

void DeinitModelInterface() {
    service::ServiceState& state = service::State();
    std::lock_guard lock(state.mutex);
    // Closing is forwarded even when nothing was opened: the module closes once at unload,
    // whatever happened before, and a backend closes what it has.
    state.open = false;
    if (!state.backend) return;
    try {
        state.backend->Close();
    } catch (const std::exception&) {
        // Closing is the last word; there is no caller to tell.
    }
}

int ExecCMD(CommandRecord* record, CString* answer) {
    if (!record || !answer) return 1;
    service::ServiceState& state = service::State();
    std::lock_guard lock(state.mutex);
    CString result;
    int returnValue = 0;
    try {
        returnValue = service::RunChange(service::CurrentLocked(state), *record, result, state.confirmation);
    } catch (const std::exception& error) {
        result = FromUtf8(service::ErrorText(error.what()));
        returnValue = 1;
    } catch (...) {
        result = FromUtf8(service::ErrorText("unexpected failure in the command service"));
        returnValue = 1;
    }
    service::NoteOutcome(state.failures, *record, returnValue, result);
    // The caller's answer is empty as a rule: it then takes the text over instead of copying it.
    if (answer->IsEmpty()) *answer = std::move(result);
    else *answer += result;
    return returnValue;
}
