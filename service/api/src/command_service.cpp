#include "service/command_service.h"

#include <atomic>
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
#include "service/command_wait.h"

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

// How commands wait, behind a lock of its own: a wait runs while no command holds the service.
struct WaitRecord {
    std::mutex mutex;
    CommandWait wait;
    // The backend answering the command under way, for the waiting thread's cancel.
    std::atomic<Backend*> answering{nullptr};
};

struct ServiceState {
    // Recursive: a backend that calls back into the service must not hang it.
    std::recursive_mutex mutex;
    std::unique_ptr<Backend> backend;
    bool open = false;
    FailureRecord failures;
    ConfirmationState confirmation;
    WaitRecord waits;
};

// A command that runs inside a wait's run (a backend calling back into the service) runs at once.
thread_local bool t_inCommand = false;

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

CommandWait CurrentWait(WaitRecord& waits) {
    std::lock_guard lock(waits.mutex);
    return waits.wait;
}

int RunCommand(ServiceState& state, const CommandRecord& record, CString& result) {
    std::lock_guard lock(state.mutex);
    Backend& backend = CurrentLocked(state);
    state.waits.answering = &backend;
    int returnValue = 0;
    try {
        returnValue = backend.Execute(record, result);
    } catch (const std::exception& error) {
        result = FromUtf8(ErrorText(error.what()));
        returnValue = 1;
    } catch (...) {
        result = FromUtf8(ErrorText("unexpected failure in the command service"));
        returnValue = 1;
    }
    state.waits.answering = nullptr;
    return returnValue;
}

// The backend as a page's command reaches it: each call runs inside the host's wait (on its
// worker, the window painting meanwhile), while the question to keep a change, between the
// calls, is asked on the caller's own thread. A command sent from within a command runs at once.
class WaitedBackend : public Backend {
public:
    WaitedBackend(ServiceState& state, CommandWait wait) : m_state(state), m_wait(std::move(wait)) {}
    bool Open() override { return true; }
    void Close() override {}
    int Execute(const CommandRecord& record, CString& answer) override {
        int returnValue = 1;
        const auto run = [&] {
            const bool outer = !std::exchange(t_inCommand, true);
            returnValue = RunCommand(m_state, record, answer);
            if (outer) t_inCommand = false;
        };
        if (m_wait) m_wait(run);
        else run();
        return returnValue;
    }

private:
    ServiceState& m_state;
    CommandWait m_wait;
};

// The host's wait for a command from the pages; none for one sent from within a command.
CommandWait WaitOfThisCommand(ServiceState& state) { return t_inCommand ? CommandWait() : CurrentWait(state.waits); }

}  // namespace

void InstallCommandWait(CommandWait wait) {
    WaitRecord& waits = State().waits;
    std::lock_guard lock(waits.mutex);
    waits.wait = std::move(wait);
}

bool CommandCancellable() {
    const Backend* backend = State().waits.answering;
    return backend && backend->Cancellable();
}

void CancelCommand() {
    // The backend lives while it answers: only InstallBackend replaces it, under the lock the
    // command holds.
    if (Backend* backend = State().waits.answering; backend && backend->Cancellable()) backend->Cancel();
}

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
    CString result;
    int returnValue = 1;
    service::WaitedBackend backend(state, service::WaitOfThisCommand(state));
    try {
        returnValue = service::RunChange(backend, *record, result, state.confirmation);
    } catch (const std::exception& error) {
        result = FromUtf8(service::ErrorText(error.what()));
        returnValue = 1;
    }
    service::NoteOutcome(state.failures, *record, returnValue, result);
    // The caller's answer is empty as a rule: it then takes the text over instead of copying it.
    if (answer->IsEmpty()) *answer = std::move(result);
    else *answer += result;
    return returnValue;
}
