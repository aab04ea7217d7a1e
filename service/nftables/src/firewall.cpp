#include "service/firewall.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "exception_list.h"
#include "firewall_state.h"
#include "nft_session.h"
#include "rule_inputs.h"
#include "service/state_file.h"
#include "ruleset_text.h"
#include "scope.h"
#include "service/command_error.h"

namespace service::nftables {

namespace {

// Port and protocol together make the key, so 53/TCP and 53/UDP are two separate exceptions.
auto PortMatching(std::vector<PortException>& ports, const PortKey& key) {
    return std::ranges::find_if(ports, [&](const PortException& port) {
        return port.port == key.port && port.protocol == key.protocol;
    });
}

// The reference points into the state's vector and holds only until an entry is added or removed.
PortException& PortWith(FirewallState& state, const PortKey& key) {
    const auto found = PortMatching(state.ports, key);
    if (found == state.ports.end()) throw CommandError("no port exception for " + PortText(key));
    return *found;
}

ProgramException& ProgramWith(FirewallState& state, const std::string& path) {
    const auto found = std::ranges::find(state.programs, path, &ProgramException::path);
    if (found == state.programs.end()) throw CommandError("no program exception for \"" + path + "\"");
    return *found;
}

// Entries of other kinds in the listing are skipped, and a listing without the "nftables" array
// counts as no table.
bool TableListed(const nlohmann::json& listing) {
    for (const auto& entry : listing.value("nftables", nlohmann::json::array()))
        if (entry.contains("table") && entry["table"].value("family", "") == kTableFamily &&
            entry["table"].value("name", "") == kTableName)
            return true;
    return false;
}

// Judges by the first chain in the listing, so it expects the listing of a single chain. A chain
// without a policy counts as accept.
bool PolicyDrops(const nlohmann::json& listing) {
    for (const auto& entry : listing.value("nftables", nlohmann::json::array()))
        if (entry.contains("chain")) return entry["chain"].value("policy", "accept") == "drop";
    return false;
}

}  // namespace

class Firewall::Impl {
public:
    explicit Impl(FirewallOptions options) : m_options(std::move(options)) {}
    ~Impl() { Close(); }

    void Open() {
        std::scoped_lock lock(m_mutex);
        const files::FileLock stateLock = LockState();
        RemoveUnfinishedWriteOf(m_options.stateFile);
        if (const std::optional<FirewallState> state = LoadFirewallState(m_options.stateFile)) {
            const RuleInputs inputs = GatherInputs(*state, m_options.listeningSockets);
            Nft().Run(ReplaceTableCommands(*state, inputs));
            Installed(*state, inputs);
        }
    }

    // Takes no lock: the thread needs m_mutex to come back from its wait, so joining it with the
    // mutex held would never end. The stop request wakes the wait at once instead of after the
    // interval.
    void Close() {
        m_watcher.request_stop();
        if (m_watcher.joinable()) m_watcher.join();
        m_watcher = {};
    }

    bool IsOn() {
        std::scoped_lock lock(m_mutex);
        try {
            if (!TableListed(Nft().List(std::string("list tables ") + kTableFamily))) return false;
            return PolicyDrops(Nft().List(std::string("list chain ") + kTableFamily + " " + kTableName + " input"));
        } catch (const CommandError&) {
            // The kernel answers listings only to an administrator: others are told what was installed.
            const std::optional<FirewallState> state = LoadFirewallState(m_options.stateFile);
            return state && state->on;
        }
    }

    // On the state as the file holds it now, under its lock: another session's change since this
    // one last looked is kept.
    template <class Edit>
    void Change(Edit edit) {
        std::scoped_lock lock(m_mutex);
        const files::FileLock stateLock = LockState();
        const std::optional<FirewallState> before = LoadFirewallState(m_options.stateFile);
        FirewallState next = before.value_or(FirewallState{});
        edit(next);
        Install(before, next);
    }

    std::string ExceptionListXml() {
        return ExceptionListAnswer(LoadFirewallState(m_options.stateFile).value_or(FirewallState{}));
    }

    void Refresh() {
        std::scoped_lock lock(m_mutex);
        const files::FileLock stateLock = LockState();
        RefreshLocked();
    }

private:
    // Only a caller with the right gets as far as the lock, so that one without it is told so.
    files::FileLock LockState() const {
        RequireRulesetRight();
        try {
            return LockStateFile(m_options.stateFile, m_options.lockWait);
        } catch (const std::runtime_error& error) {
            throw CommandError(error.what());
        }
    }

    NftSession& Nft() {
        if (!m_nft) m_nft.emplace();
        return *m_nft;
    }

    // The kernel first (atomic), then the state file; when the file cannot be written the table
    // is put back as it was.
    void Install(const std::optional<FirewallState>& before, const FirewallState& next) {
        const RuleInputs inputs = GatherInputs(next, m_options.listeningSockets);
        Nft().Run(ReplaceTableCommands(next, inputs));
        try {
            SaveFirewallState(next, m_options.stateFile);
        } catch (...) {
            try {
                Nft().Run(before ? ReplaceTableCommands(*before, GatherInputs(*before, m_options.listeningSockets))
                                 : RemoveTableCommands());
            } catch (const CommandError&) {
            }
            throw;
        }
        Installed(next, inputs);
    }

    // With m_mutex held: what the table was built from, and the watcher when it needs one.
    void Installed(const FirewallState& state, const RuleInputs& inputs) {
        m_inputs = inputs;
        if (!NeedsInputs(state) || m_watcher.joinable() || m_options.refreshInterval.count() <= 0) return;
        m_watcher = std::jthread([this](std::stop_token stop) { Watch(stop); });
    }

    // With both locks held: the table is rebuilt from the state file as it is now, when the ports
    // or subnets its exceptions need are no longer those of the last build.
    void RefreshLocked() {
        const std::optional<FirewallState> state = LoadFirewallState(m_options.stateFile);
        if (!state || !NeedsInputs(*state)) return;
        RuleInputs inputs = GatherInputs(*state, m_options.listeningSockets);
        if (inputs == m_inputs) return;
        Nft().Run(ReplaceTableCommands(*state, inputs));
        m_inputs = std::move(inputs);
    }

    // Once started the thread runs until Close. A round that finds another session changing the
    // firewall is passed over: that change builds the table itself.
    void Watch(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, stop, m_options.refreshInterval, [] { return false; }) && !stop.stop_requested()) {
            try {
                if (const std::optional<files::FileLock> stateLock = files::FileLock::TryTake(m_options.stateFile.string()))
                    RefreshLocked();
            } catch (const std::exception&) {
                // Tried again at the next round; the table keeps the ports it had.
            }
        }
    }

    FirewallOptions m_options;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<NftSession> m_nft;
    RuleInputs m_inputs;     // what this process last built the table from
    std::jthread m_watcher;  // last, so that it ends before the members it uses
};

Firewall::Firewall(FirewallOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}
Firewall::~Firewall() = default;

void Firewall::Open() { m_impl->Open(); }
void Firewall::Close() { m_impl->Close(); }
bool Firewall::IsOn() { return m_impl->IsOn(); }

void Firewall::SetEnabled(bool on) {
    m_impl->Change([on](FirewallState& state) { state.on = on; });
}

void Firewall::AddPort(const PortException& exception) {
    m_impl->Change([&](FirewallState& state) {
        const PortKey key{exception.port, exception.protocol};
        if (exception.port == 0) throw CommandError("port number 0 is not from 1 to 65535");
        if (exception.name.empty()) throw CommandError("no name given for port " + PortText(key));
        RequireScope(exception.scope);
        if (PortMatching(state.ports, key) != state.ports.end())
            throw CommandError(PortText(key) + " already has a port exception");
        state.ports.push_back(exception);
    });
}

void Firewall::RemovePort(const PortKey& key) {
    m_impl->Change([&](FirewallState& state) {
        const PortException& port = PortWith(state, key);
        // Compares addresses, so exactly the entry found above goes.
        std::erase_if(state.ports, [&](const PortException& other) { return &other == &port; });
    });
}

void Firewall::SetPortsEnabled(const std::vector<PortSwitch>& switches) {
    m_impl->Change([&](FirewallState& state) {
        // An unknown key throws out of the edit. If the third of three switches fails, the first
        // two were made only on the copy and vanish with it.
        for (const PortSwitch& change : switches) PortWith(state, change.key).enabled = change.enabled;
    });
}

void Firewall::AddProgram(const std::string& path) {
    m_impl->Change([&](FirewallState& state) {
        // Must come before the next check, since front() on an empty string is undefined.
        if (path.empty()) throw CommandError("no program path given");
        if (path.front() != '/')
            throw CommandError("\"" + path + "\" is not a full path; a program exception names its program by its full path");
        // Paths are compared character by character: letter case counts and links are not
        // followed.
        if (std::ranges::find(state.programs, path, &ProgramException::path) != state.programs.end())
            throw CommandError("\"" + path + "\" already has a program exception");
        state.programs.push_back({path, ProgramName(path), "*", true});
    });
}

void Firewall::RemoveProgram(const std::string& path) {
    m_impl->Change([&](FirewallState& state) {
        const ProgramException& program = ProgramWith(state, path);
        std::erase_if(state.programs, [&](const ProgramException& other) { return &other == &program; });
    });
}

void Firewall::SetProgramsEnabled(const std::vector<ProgramSwitch>& switches) {
    m_impl->Change([&](FirewallState& state) {
        for (const ProgramSwitch& change : switches) ProgramWith(state, change.path).enabled = change.enabled;
    });
}

std::string Firewall::ExceptionListXml() { return m_impl->ExceptionListXml(); }
void Firewall::Refresh() { m_impl->Refresh(); }

}  // namespace service::nftables
