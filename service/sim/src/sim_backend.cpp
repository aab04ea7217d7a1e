#include "service/sim_backend.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "commands.h"
#include "files/bounds.h"
#include "files/regular_file.h"
#include "machine.h"
#include "scenario_file.h"
#include "shared_state_file.h"
#include "service/command_error.h"
#include "service/record_check.h"

namespace service {
namespace {

using sim::Millis;

// The state file keeps the adapters and the firewall; the monitor is each session's own.
bool Kept(sim::Part part) { return part == sim::Part::Adapters || part == sim::Part::Firewall || part == sim::Part::Held; }

// Rethrows file errors as ScenarioError, so that an unreadable scenario and a malformed one reach
// the caller as the same type.
std::string ReadWholeFile(const std::string& path, const char* what, std::size_t maxBytes) {
    try {
        return files::ReadRegularFile(path, maxBytes);
    } catch (const files::FileError& error) {
        throw ScenarioError(std::string(what) + " " + error.what());
    }
}

// A steady clock does not jump when the system time is set, so uptimes and leases do not either.
SimClock WallClock() {
    return [] {
        return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
    };
}

SimClock SystemClock() {
    return [] {
        return std::chrono::duration_cast<Millis>(std::chrono::system_clock::now().time_since_epoch());
    };
}

class SimBackend : public Backend {
public:
    explicit SimBackend(SimOptions options)
        : m_clock(options.clock ? std::move(options.clock) : WallClock()),
          m_cancellable(!options.sleep),
          m_sleep(options.sleep ? std::move(options.sleep) : [this](Millis time) { SleepUnlessCancelled(time); }),
          m_wallClock(options.wallClock ? std::move(options.wallClock) : SystemClock()) {
        const Millis now = m_clock();
        if (!options.scenarioPath.empty())
            m_machine = sim::ReadScenario(ReadWholeFile(options.scenarioPath, "scenario", files::kMaxScenarioFileBytes), options.scenarioPath, now);
        else if (!options.scenarioText.empty())
            m_machine = sim::ReadScenario(options.scenarioText, "scenario", now);
        else
            m_machine = sim::ReadScenario(DefaultScenarioText(), "built-in scenario", now);
        if (!options.statePath.empty()) {
            m_state.emplace(std::move(options.statePath));
            m_state->Refresh(m_machine, now);
        }
    }

    // A change left unconfirmed by a process that is gone is taken back now.
    bool Open() override {
        try {
            TakeBackWhenDue(m_clock());
        } catch (const CommandError&) {
            // The next command tries again and says why it cannot.
        }
        return true;
    }

    // A delayed answer can be cancelled while it waits, before the machine has been asked (not
    // on a clock of the host's own, whose sleep is the host's).
    bool Cancellable() const override { return m_cancellable; }
    void Cancel() override {
        std::lock_guard lock(m_cancelMutex);
        m_cancelled = true;
        m_cancel.notify_all();
    }

    int Execute(const CommandRecord& record, CString& answer) override {
        {
            std::lock_guard lock(m_cancelMutex);
            m_cancelled = false;  // a cancel that came after the last answer
        }
        try {
            const CommandInfo& info = ValidateRecord(record);
            const Params params = Params::Parse(record.ParamText);
            if (const sim::Fault* fault = TakeFault(info.command)) {
                if (fault->delay.count() > 0) m_sleep(fault->delay);
                if (fault->kind != sim::Fault::Kind::Delay) return Injected(*fault, answer);
            }
            answer = FromUtf8(Run(info.command, params));
            return 0;
        } catch (const CommandError& error) {
            answer = FromUtf8(ErrorText(error.what()));
            return 1;
        }
    }

private:
    void SleepUnlessCancelled(Millis time) {
        std::unique_lock lock(m_cancelMutex);
        if (m_cancel.wait_for(lock, time, [this] { return m_cancelled; })) throw CommandError("the wait for the answer was cancelled");
    }

    // Takes the first fault in list order that matches and is not spent. With remaining at 2 it
    // serves two commands and is then passed over at 0; a negative count is not reduced, so that
    // fault keeps applying. The pointer leads into m_machine.faults and is used before the command
    // runs.
    const sim::Fault* TakeFault(Command command) {
        for (sim::Fault& fault : m_machine.faults) {
            if (fault.command != command || fault.remaining == 0) continue;
            if (fault.remaining > 0) --fault.remaining;
            return &fault;
        }
        return nullptr;
    }

    static int Injected(const sim::Fault& fault, CString& answer) {
        switch (fault.kind) {
        case sim::Fault::Kind::Empty: answer.Empty(); return 0;
        case sim::Fault::Kind::NotXml: answer = FromUtf8(fault.text); return 0;
        default: answer = FromUtf8(ErrorText(fault.text)); return 1;
        }
    }

    // A refused command leaves the machine as it was: the part it may change is put back (and,
    // with a state file, a change is undone when it cannot be kept there).
    std::string Run(Command command, const Params& params) {
        const sim::Handler handler = sim::HandlerOf(command);
        const Millis now = m_clock();
        TakeBackWhenDue(now);
        const auto run = [&](sim::Machine& machine) {
            sim::Request request{machine, params, now, m_wallClock()};
            return handler.run(request);
        };
        if (m_state && Kept(handler.changes)) return m_state->Change(m_machine, now, handler.changes, run);
        if (m_state) Refresh(now);
        sim::AdvanceTime(m_machine, now);
        return sim::RunRollingBack(m_machine, handler.changes, run);
    }

    void TakeBackWhenDue(Millis now) {
        if (m_state) Refresh(now);
        if (!sim::RollbackDue(m_machine, m_wallClock())) return;
        const auto takeBack = [](sim::Machine& machine) {
            sim::TakeBack(machine);
            return std::string();
        };
        if (m_state) m_state->Change(m_machine, now, sim::Part::Held, takeBack);
        else sim::RunRollingBack(m_machine, sim::Part::Held, takeBack);
    }

    // What another process wrote is seen by the next query too.
    void Refresh(Millis now) {
        // Execute catches CommandError, so a ScenarioError from a bad state file is converted here
        // to become an answer.
        try {
            m_state->Refresh(m_machine, now);
        } catch (const ScenarioError& error) {
            throw CommandError(error.what());
        }
    }

    SimClock m_clock;
    bool m_cancellable;
    std::mutex m_cancelMutex;
    std::condition_variable m_cancel;
    bool m_cancelled = false;
    SimSleep m_sleep;
    SimClock m_wallClock;
    sim::Machine m_machine;
    std::optional<sim::SharedStateFile> m_state;
};

}  // namespace

std::unique_ptr<Backend> CreateSimBackend(SimOptions options) { return std::make_unique<SimBackend>(std::move(options)); }

}  // namespace service
