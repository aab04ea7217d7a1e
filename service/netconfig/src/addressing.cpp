#include "service/addressing.h"

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "addressing_state.h"
#include "change_journal.h"
#include "dhcp_clients.h"
#include "kernel_error.h"
#include "kernel_network.h"
#include "process_identity.h"
#include "resolver_file.h"
#include "service/state_file.h"
#include "unfinished_change.h"
#include "service/command_error.h"
#include "service/ipv4.h"

namespace service::netconfig {

namespace {

constexpr const char* kHookName = "netpages-dhcp-hook";

// Beside the shared library (or program) this code is linked into, as the build lays them out.
std::filesystem::path HookBesideThisCode() {
    // dladdr names the file that holds this very function, so code linked into a shared library
    // finds the library's folder and not that of the program which loaded it. For a library at
    // /opt/x/lib.so the hook is /opt/x/netpages-dhcp-hook. An empty or relative name would depend
    // on the working directory, hence the fall back to the running program's own path.
    Dl_info info{};
    std::filesystem::path module;
    if (dladdr(reinterpret_cast<void*>(&HookBesideThisCode), &info) && info.dli_fname) module = info.dli_fname;
    if (module.empty() || module.is_relative()) module = std::filesystem::read_symlink("/proc/self/exe");
    return module.parent_path() / kHookName;
}

// Runs a kernel step, turning the kernel's refusal into the command's error text.
template <class Step>
auto Kernel(const std::string& what, Step step) {
    // Only KernelError is turned into a CommandError; any other exception passes through
    // unchanged. The step's result is returned by value, so a list read this way belongs to the
    // caller.
    try {
        return step();
    } catch (const KernelError& error) {
        throw CommandError(what + ": " + error.what());
    }
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }
std::string Describe(const Ipv4Entry& entry) { return FormatIpv4(entry.address) + "/" + std::to_string(entry.prefix); }
std::string Describe(const DefaultRouteEntry& route) {
    // Gateway 0 stands for a route without a gateway, and the text then ends after "route".
    return "the default route" + (route.gateway ? " through " + FormatIpv4(route.gateway) : std::string());
}

// Reads the addresses of all adapters and keeps those with this interface index. The result is a
// snapshot: addresses removed later stay in it, which ApplyStored and Restore rely on while they
// loop.
std::vector<Ipv4Entry> AddressesOf(KernelNetwork& kernel, int index) {
    std::vector<Ipv4Entry> held = Kernel("cannot read the addresses", [&] { return kernel.Ipv4Addresses(); });
    std::erase_if(held, [index](const Ipv4Entry& entry) { return entry.index != index; });
    return held;
}

// Deletes this adapter's default routes one by one and journals each only after the kernel
// accepted the removal, so that an undo never adds a route that was not taken away.
void RemoveDefaultRoutes(KernelNetwork& kernel, int index, ChangeJournal& journal) {
    for (const DefaultRouteEntry& route : Kernel("cannot read the routes", [&] { return kernel.Ipv4DefaultRoutes(); })) {
        if (route.index != index) continue;
        Kernel("cannot remove " + Describe(route), [&] { kernel.DeleteDefaultRoute(route); });
        // The route is copied into the undo step because the loop variable is gone when it runs.
        // The kernel is held by reference, so it must be declared before the journal and outlive
        // it.
        journal.Add([&kernel, route] { kernel.AddDefaultRoute(route); });
    }
}

// Takes every IPv4 address off the adapter and puts `wanted` on in its order. The kernel puts a
// new address behind the adapter's others (the adapter list shows the first one) and removes
// secondaries with their primary, so the addresses a change keeps go and come back as well.
void LayOutAddresses(KernelNetwork& kernel, const std::vector<Ipv4Entry>& held, const std::vector<Ipv4Entry>& wanted) {
    // Last first: secondaries stand behind their primary.
    for (auto entry = held.rbegin(); entry != held.rend(); ++entry)
        Kernel("cannot remove " + Describe(*entry), [&] { kernel.DeleteAddress(*entry); });
    for (const Ipv4Entry& entry : wanted)
        Kernel("cannot add " + Describe(entry), [&] { kernel.AddAddress(entry, false); });
}

// The kernel drops the adapter's routes with its last address: they go back. One the kernel no
// longer takes (its gateway or source address went with the addresses) stays off.
void PutBackRoutes(KernelNetwork& kernel, const std::vector<AdapterRoute>& routes) {
    for (const AdapterRoute& route : routes) {
        try {
            kernel.AddRoute(route);
        } catch (const KernelError& error) {
            if (error.Code() != EINVAL && error.Code() != ENETUNREACH)
                throw CommandError("cannot put back a route: " + std::string(error.what()));
        }
    }
}

// The adapter's addresses become `wanted`; its own routes stay wherever the kernel lets them.
void ReplaceAddresses(KernelNetwork& kernel, int index, const std::vector<Ipv4Entry>& wanted, ChangeJournal& journal) {
    const std::vector<Ipv4Entry> held = AddressesOf(kernel, index);
    const std::vector<AdapterRoute> routes =
        Kernel("cannot read the routes", [&] { return kernel.Ipv4OwnRoutes(index); });
    journal.Add([&kernel, index, held, routes] {
        LayOutAddresses(kernel, AddressesOf(kernel, index), held);
        PutBackRoutes(kernel, routes);
    });
    LayOutAddresses(kernel, held, wanted);
    PutBackRoutes(kernel, routes);
}

// Broadcast and lifetimes are left out of the comparison, so a DHCP address whose remaining
// lifetime has moved on since it was recorded still counts as the same one.
bool SameAddress(const Ipv4Entry& one, const Ipv4Entry& other) {
    return one.address == other.address && one.prefix == other.prefix;
}
// The interface index is not compared, so both routes must come from lists of the same adapter, as
// DefaultRoutesOf gives them.
bool SameRoute(const DefaultRouteEntry& one, const DefaultRouteEntry& other) {
    return one.gateway == other.gateway && one.metric == other.metric;
}

std::vector<DefaultRouteEntry> DefaultRoutesOf(KernelNetwork& kernel, int index) {
    std::vector<DefaultRouteEntry> routes = Kernel("cannot read the routes", [&] { return kernel.Ipv4DefaultRoutes(); });
    std::erase_if(routes, [index](const DefaultRouteEntry& route) { return route.index != index; });
    return routes;
}

// Removes the record of a change when the change is over: kept, or undone in this process.
class ChangeRecordRemover {
public:
    explicit ChangeRecordRemover(std::filesystem::path file) : m_file(std::move(file)) {}
    // A destructor must not throw while an error is already unwinding the change, so a failed
    // removal is passed over.
    ~ChangeRecordRemover() {
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
    }
    // A copy would remove the record when it went out of scope, possibly while the change is still
    // under way.
    ChangeRecordRemover(const ChangeRecordRemover&) = delete;
    ChangeRecordRemover& operator=(const ChangeRecordRemover&) = delete;

private:
    std::filesystem::path m_file;
};

}  // namespace

class Addressing::Impl {
public:
    explicit Impl(AddressingOptions options)
        : m_options(std::move(options)),
          m_clients({m_options.dhcpClient, m_options.dhcpHook.empty() ? HookBesideThisCode() : m_options.dhcpHook,
                     m_options.leaseDirectory, m_options.stateDirectory, m_options.proc}),
          m_resolver(m_options.resolverFile, m_options.stateDirectory / "resolv.conf.original") {}

    std::string Open() {
        // Only when a write was cut short: a session without the right cannot take the lock.
        if (std::filesystem::exists(UnfinishedWriteOf(StateFile()))) {
            const files::FileLock stateLock = LockState();
            RemoveUnfinishedWriteOf(StateFile());
        }
        return RecoverEveryUnfinished();
    }

    void EnableDhcp(const std::string& adapter, const std::vector<uint32_t>& dns) {
        KernelNetwork kernel = OpenKernel();
        const int index = RequireAdapter(kernel, adapter);
        const files::FileLock adapterLock = LockAdapter(index);
        RequireNoneUnfinished(adapter, index);
        const AdapterRecord before = RecordOf(adapter);
        const AdapterRecord after{dns, std::nullopt};
        Record(kernel, adapter, index, before, after);
        const ChangeRecordRemover remover(ChangeFile(index));
        ChangeJournal journal;
        if (!m_clients.Serving(adapter, index)) {
            RemoveDefaultRoutes(kernel, index, journal);
            // The adapter's IPv4 addressing becomes the server's: its fixed addresses go (beside
            // the lease, one would stand first and be shown as the server's).
            std::vector<Ipv4Entry> kept = AddressesOf(kernel, index);
            std::erase_if(kept, [](const Ipv4Entry& entry) { return entry.Permanent(); });
            ReplaceAddresses(kernel, index, kept, journal);
            m_clients.Start(adapter, index);
            journal.Add([this, adapter, index] { m_clients.StopAll(adapter, index); });
        }
        Commit(adapter, after, journal);
    }

    void StoreFixed(const AdapterSettings& settings) {
        KernelNetwork kernel = OpenKernel();
        const int index = RequireAdapter(kernel, settings.adapter);
        const FixedConfig config = ReadFixedSettings(settings);
        const files::FileLock adapterLock = LockAdapter(index);
        RequireNoneUnfinished(settings.adapter, index);
        RequireFree(kernel, index, config.ip);
        AdapterRecord after = RecordOf(settings.adapter);
        after.stored = config;
        ChangeJournal journal;
        Commit(settings.adapter, after, journal);
    }

    void ApplyStored(const AdapterSettings& previous) {
        KernelNetwork kernel = OpenKernel();
        const std::string& adapter = previous.adapter;
        const int index = RequireAdapter(kernel, adapter);
        const std::optional<uint32_t> replaced = ReadReplacedAddress(previous);
        std::vector<uint32_t> givenDns = ReadDnsList(previous.dns);
        const files::FileLock adapterLock = LockAdapter(index);
        RequireNoneUnfinished(adapter, index);
        const AdapterRecord before = RecordOf(adapter);
        if (!before.stored)
            throw CommandError("adapter " + Quoted(adapter) + " has no stored fixed configuration (REGSETIP stores one)");
        FixedConfig config = *before.stored;
        if (!givenDns.empty()) config.dns = std::move(givenDns);
        RequireFree(kernel, index, config.ip);
        const AdapterRecord after{config.dns, std::nullopt};

        Record(kernel, adapter, index, before, after);
        const ChangeRecordRemover remover(ChangeFile(index));
        ChangeJournal journal;
        if (m_clients.StopAll(adapter, index)) journal.Add([this, adapter, index] { m_clients.Start(adapter, index); });
        const int prefix = std::popcount(config.mask);
        const Ipv4Entry fixed{index, config.ip, prefix, BroadcastOf(config.ip, prefix), std::nullopt, std::nullopt};
        RemoveDefaultRoutes(kernel, index, journal);
        // The fixed address takes the place of the one the page showed (the record names it);
        // the adapter's other fixed addresses stay behind it. Addresses with a lifetime came from
        // a DHCP client, which is stopped now.
        std::vector<Ipv4Entry> wanted{fixed};
        for (const Ipv4Entry& entry : AddressesOf(kernel, index))
            if (entry.Permanent() && entry.address != replaced && entry.address != fixed.address)
                wanted.push_back(entry);
        ReplaceAddresses(kernel, index, wanted, journal);
        if (config.gateway) {
            const DefaultRouteEntry route{index, config.gateway, 0, 0};
            Kernel("cannot add " + Describe(route), [&] { kernel.AddDefaultRoute(route); });
            journal.Add([&kernel, route] { kernel.DeleteDefaultRoute(route); });
        }
        Commit(adapter, after, journal);
    }

    std::string DnsServersOf(const std::string& adapter) {
        try {
            return DnsListText(RecordOf(adapter).dns);
        } catch (const CommandError&) {
            return {};  // an unusable state file shows no servers; changes report it
        }
    }

    bool DhcpClientServes(const std::string& adapter, int index) const { return m_clients.Serving(adapter, index); }

private:
    static KernelNetwork OpenKernel() {
        return Kernel("cannot reach the kernel's network configuration", [] { return KernelNetwork(); });
    }

    static int RequireAdapter(KernelNetwork& kernel, const std::string& name) {
        const auto index = Kernel("cannot read the adapters", [&] { return kernel.LinkIndex(name); });
        if (!index) throw CommandError("unknown adapter " + Quoted(name));
        return *index;
    }

    static void RequireFree(KernelNetwork& kernel, int index, uint32_t ip) {
        // The same address on this adapter is allowed, since a fixed configuration may keep an
        // address that the adapter holds already.
        for (const Ipv4Entry& entry : Kernel("cannot read the addresses", [&] { return kernel.Ipv4Addresses(); }))
            if (entry.index != index && entry.address == ip)
                throw CommandError("address " + FormatIpv4(ip) + " is already held by another adapter (interface index " +
                                   std::to_string(entry.index) + ")");
    }

    // The adapter's entry as the state file holds it now.
    AdapterRecord RecordOf(const std::string& adapter) const {
        const AddressingState state = AddressingState::Load(StateFile());
        const auto found = state.adapters.find(adapter);
        return found == state.adapters.end() ? AdapterRecord{} : found->second;
    }

    std::filesystem::path StateFile() const { return m_options.stateDirectory / "addressing.json"; }
    // One per interface, so that changes of different adapters neither wait for nor undo each other.
    std::filesystem::path ChangeFile(int index) const {
        return m_options.stateDirectory / (kChangeFilePrefix + std::to_string(index) + kChangeFileSuffix);
    }

    // Held while the state file is read and written: every adapter's entry is in it.
    files::FileLock LockState() const { return Locked(StateFile()); }
    // Held for the whole of a change of the adapter, and while its unfinished change is undone.
    files::FileLock LockAdapter(int index) const { return Locked(ChangeFile(index)); }

    files::FileLock Locked(const std::filesystem::path& file) const {
        try {
            return LockStateFile(file, m_options.lockWait);
        } catch (const std::runtime_error& error) {
            throw CommandError(error.what());
        }
    }

    // Before the first step of a change: what puts the adapter back, on disk.
    void Record(KernelNetwork& kernel, const std::string& adapter, int index, const AdapterRecord& before,
                const AdapterRecord& after) {
        const UnfinishedChange change{ProcessIdentity::Self(),
                                      adapter,
                                      index,
                                      AddressesOf(kernel, index),
                                      DefaultRoutesOf(kernel, index),
                                      Kernel("cannot read the routes", [&] { return kernel.Ipv4OwnRoutes(index); }),
                                      m_clients.OwnServing(adapter, index),
                                      before,
                                      before.dns != after.dns};
        change.Write(ChangeFile(index));
    }

    // The interfaces that have an unfinished change, or the start of one a crash cut short.
    std::vector<int> IndicesWithChanges() const {
        std::vector<int> indices;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_options.stateDirectory, error)) {
            std::string name = entry.path().filename().string();
            if (name.ends_with(".new")) name.resize(name.size() - 4);
            if (!name.starts_with(kChangeFilePrefix) || !name.ends_with(kChangeFileSuffix)) continue;
            const std::string number = name.substr(std::strlen(kChangeFilePrefix),
                                                   name.size() - std::strlen(kChangeFilePrefix) - std::strlen(kChangeFileSuffix));
            int index = 0;
            if (std::from_chars(number.data(), number.data() + number.size(), index).ptr != number.data() + number.size())
                continue;
            if (std::ranges::find(indices, index) == indices.end()) indices.push_back(index);
        }
        return indices;
    }

    // When the backend opens: every change left by a process that has ended is undone; those whose
    // process still runs (its change holds the adapter's lock) are its own. Says what was done, a
    // line each; throws CommandError with the reasons when one cannot be undone.
    std::string RecoverEveryUnfinished() {
        std::string done;
        std::string failed;
        for (const int index : IndicesWithChanges()) {
            try {
                const std::optional<files::FileLock> adapterLock = files::FileLock::TryTake(ChangeFile(index).string());
                if (!adapterLock) continue;
                RemoveUnfinishedWriteOf(ChangeFile(index));
                if (const std::optional<std::string> outcome = RecoverUnfinished(index); outcome && !outcome->empty())
                    done += (done.empty() ? "" : "\n") + *outcome;
            } catch (const std::exception& error) {
                failed += (failed.empty() ? "" : "\n") + std::string(error.what());
            }
        }
        if (!failed.empty()) throw CommandError(failed + (done.empty() ? "" : "\n" + done));
        return done;
    }

    // Before a change, with the adapter's lock held: its change that a killed backend left is
    // undone first.
    void RequireNoneUnfinished(const std::string& adapter, int index) {
        if (!RecoverUnfinished(index))
            throw CommandError("nothing was changed: a change of adapter " + Quoted(adapter) +
                               " by another process that still runs is unfinished");
    }

    // With the adapter's lock held: a change whose process has ended is undone, whichever step
    // it reached: the adapter, the resolver and its entry of the state file are put back as they
    // were before it. Says what it did; "" when there was none; nullopt when its process still runs.
    std::optional<std::string> RecoverUnfinished(int index) {
        const std::optional<UnfinishedChange> change = UnfinishedChange::Read(ChangeFile(index));
        if (!change) return "";
        if (change->owner.Alive()) return std::nullopt;
        const std::string what = "an unfinished change of adapter " + Quoted(change->adapter);
        std::string outcome = what + " was undone: the adapter is as it was before";
        KernelNetwork kernel = OpenKernel();
        if (Kernel("cannot read the adapters", [&] { return kernel.LinkIndex(change->adapter); }) != change->index) {
            outcome = what + " is dropped: the adapter is gone";
        } else {
            try {
                Restore(kernel, *change);
            } catch (const std::exception& error) {
                throw CommandError(what + " could not be undone (" + error.what() + "); it is tried again");
            }
        }
        std::error_code ignored;
        std::filesystem::remove(ChangeFile(index), ignored);
        return outcome;
    }

    // Puts the adapter's addresses, default routes, own DHCP client, its entry of the state file
    // and the resolver back.
    void Restore(KernelNetwork& kernel, const UnfinishedChange& change) {
        const int index = change.index;
        if (!change.ownClient) m_clients.StopOwn(change.adapter, index);
        for (const DefaultRouteEntry& route : DefaultRoutesOf(kernel, index))
            if (std::ranges::none_of(change.routes, [&](const auto& kept) { return SameRoute(kept, route); }))
                Kernel("cannot remove " + Describe(route), [&] { kernel.DeleteDefaultRoute(route); });
        // In their order: the first is the one the adapter list shows.
        const std::vector<Ipv4Entry> held = AddressesOf(kernel, index);
        if (!std::ranges::equal(held, change.addresses, SameAddress)) LayOutAddresses(kernel, held, change.addresses);
        PutBackRoutes(kernel, change.ownRoutes);
        const std::vector<DefaultRouteEntry> routes = DefaultRoutesOf(kernel, index);
        for (const DefaultRouteEntry& route : change.routes)
            if (std::ranges::none_of(routes, [&](const auto& now) { return SameRoute(now, route); }))
                Kernel("cannot add " + Describe(route), [&] { kernel.AddDefaultRoute(route); });
        if (change.ownClient && !m_clients.OwnServing(change.adapter, index)) m_clients.Start(change.adapter, index);

        const files::FileLock stateLock = LockState();
        AddressingState state = AddressingState::Load(StateFile());
        state.adapters[change.adapter] = change.recordBefore;
        // The change may have been cut short between the resolver and the state file.
        if (change.dnsChanged) m_resolver.Write(state.AllDnsServers());
        state.Save(StateFile());
    }

    // The adapter's entry becomes after in the state as the file holds it now (other adapters'
    // entries as other sessions left them), the resolver is written when the servers changed, and
    // the journal is committed only when both succeeded.
    void Commit(const std::string& adapter, const AdapterRecord& after, ChangeJournal& journal) {
        const files::FileLock stateLock = LockState();
        AddressingState state = AddressingState::Load(StateFile());
        const std::vector<uint32_t> before = state.AllDnsServers();
        state.adapters[adapter] = after;
        const std::vector<uint32_t> now = state.AllDnsServers();
        if (before != now) m_resolver.Write(now);
        try {
            state.Save(StateFile());
        } catch (...) {
            // Under the lock still: undone after it, the resolver would drop another session's servers.
            if (before != now) {
                try {
                    m_resolver.Write(before);
                } catch (const std::exception&) {
                }
            }
            throw;
        }
        journal.Commit();
    }

    static constexpr const char* kChangeFilePrefix = "addressing.change.";
    static constexpr const char* kChangeFileSuffix = ".json";

    AddressingOptions m_options;
    DhcpClients m_clients;
    ResolverFile m_resolver;
};

Addressing::Addressing(AddressingOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}
// Deleting Impl needs its complete type, which exists only here, so the destructor cannot be
// defaulted in the header.
Addressing::~Addressing() = default;

std::string Addressing::Open() { return m_impl->Open(); }
void Addressing::EnableDhcp(const std::string& adapter, const std::vector<uint32_t>& dns) { m_impl->EnableDhcp(adapter, dns); }
void Addressing::StoreFixed(const AdapterSettings& settings) { m_impl->StoreFixed(settings); }
void Addressing::ApplyStored(const AdapterSettings& previous) { m_impl->ApplyStored(previous); }
std::string Addressing::DnsServersOf(const std::string& adapter) { return m_impl->DnsServersOf(adapter); }
bool Addressing::DhcpClientServes(const std::string& adapter, int index) const {
    return m_impl->DhcpClientServes(adapter, index);
}

}  // namespace service::netconfig
