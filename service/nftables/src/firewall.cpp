/*
 * Keeps three things in step: the state in memory, the state file and the kernel's table. An edit
 * works on a copy of the state; Install builds the table from that copy, saves it, and only then
 * makes it the current state. One mutex guards the state, the inputs and the nft session, so
 * callers and the watching thread take turns. The thread is started when the state needs inputs
 * that change by themselves, and it rebuilds the table when they differ from those last installed.
 */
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
        RemoveUnfinishedWriteOf(m_options.stateFile);
        if (const std::optional<FirewallState>& state = State()) {
            const RuleInputs inputs = GatherInputs(*state, m_options.listeningSockets);
            Nft().Run(ReplaceTableCommands(*state, inputs));
            // Remembered only after nft took the table, so that a later refresh compares with what
            // is really installed.
            m_inputs = inputs;
        }
        StartWatching();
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
            // The table is looked for first because listing a chain of a missing table is an
            // error, which would end in the fallback below and report the saved state instead of
            // off.
            if (!TableListed(Nft().List(std::string("list tables ") + kTableFamily))) return false;
            return PolicyDrops(Nft().List(std::string("list chain ") + kTableFamily + " " + kTableName + " input"));
        } catch (const CommandError&) {
            // The kernel answers listings only to an administrator: others are told what was installed.
            const std::optional<FirewallState>& state = State();
            return state && state->on;
        }
    }

    // The edit gets a copy and refuses by throwing; the copy is then dropped before kernel or file
    // is touched. It runs with m_mutex held, so it must not call the firewall's public methods.
    template <class Edit>
    void Change(Edit edit) {
        std::scoped_lock lock(m_mutex);
        FirewallState next = State().value_or(FirewallState{});
        edit(next);
        Install(next);
        StartWatching();
    }

    std::string ExceptionListXml() {
        std::scoped_lock lock(m_mutex);
        return ExceptionListAnswer(State().value_or(FirewallState{}));
    }

    void Refresh() {
        std::scoped_lock lock(m_mutex);
        RefreshLocked();
    }

private:
    // The saved state, read on first use; nullopt when the firewall was never set up here. An
    // unusable state file is reported on every use until it is mended, and never overwritten.
    const std::optional<FirewallState>& State() {
        if (!m_loaded) {
            m_state = LoadFirewallState(m_options.stateFile);
            // Set only after the load came back, so a load that throws is tried again at the next
            // use.
            m_loaded = true;
        }
        return m_state;
    }

    NftSession& Nft() {
        if (!m_nft) m_nft.emplace();
        return *m_nft;
    }

    // The kernel first (atomic), then the state file; when the file cannot be written the table
    // is put back as it was.
    void Install(const FirewallState& next) {
        // Gathered before anything is changed, and with m_mutex held: a listeningSockets function
        // that calls back into the firewall would deadlock.
        const RuleInputs inputs = GatherInputs(next, m_options.listeningSockets);
        Nft().Run(ReplaceTableCommands(next, inputs));
        try {
            SaveFirewallState(next, m_options.stateFile);
        } catch (...) {
            try {
                // m_state and m_inputs still describe the previous table here. Without a previous
                // state there was no table of ours to restore, so it is removed. A failure of this
                // step is swallowed so that the caller gets the save's error.
                Nft().Run(m_state ? ReplaceTableCommands(*m_state, m_inputs) : RemoveTableCommands());
            } catch (const CommandError&) {
            }
            throw;
        }
        m_state = next;
        m_inputs = inputs;
    }

    void RefreshLocked() {
        // Looks at m_state directly, so a refresh before the first use of the state does not read
        // the file.
        if (!m_state || !NeedsInputs(*m_state)) return;
        RuleInputs inputs = GatherInputs(*m_state, m_options.listeningSockets);
        // Unchanged inputs cost no nft transaction, which keeps the regular rounds cheap.
        if (inputs == m_inputs) return;
        Nft().Run(ReplaceTableCommands(*m_state, inputs));
        // Comes after Run: if nft refuses, the old inputs stay, the next round sees the difference
        // again and retries.
        m_inputs = std::move(inputs);
    }

    // With m_mutex held. Once started the thread runs until Close.
    void StartWatching() {
        // A joinable thread is already watching, so there is at most one. An interval of zero or
        // less means no thread, and then only calls to Refresh look again.
        if (m_watcher.joinable() || !m_state || !NeedsInputs(*m_state) || m_options.refreshInterval.count() <= 0) return;
        m_watcher = std::jthread([this](std::stop_token stop) { Watch(stop); });
    }

    void Watch(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        // The predicate is always false, so the wait ends only by timeout or stop request, and the
        // second condition tells the two apart. The mutex is free during the wait and held during
        // the refresh.
        while (!m_wake.wait_for(lock, stop, m_options.refreshInterval, [] { return false; }) && !stop.stop_requested()) {
            try {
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
    bool m_loaded = false;
    std::optional<FirewallState> m_state;
    // The inputs the installed table was built from, used to detect changes and to put the table
    // back when a save fails.
    RuleInputs m_inputs;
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
