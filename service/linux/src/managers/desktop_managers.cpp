/*
 * Decides once which desktop manager owns addressing, DNS and the firewall, then routes commands
 * to it. The public entry points go through EnsureChosen, which connects to the bus and builds the
 * manager objects on first use; Close drops them, so the next use chooses again. Answers tells the
 * caller whether a command belongs here, and Answer carries it out. A failed choice is remembered
 * and reported through Answer, so commands do not quietly go to the kernel instead.
 */
#include "desktop_managers.h"

#include <net/if.h>

#include <cstdlib>
#include <map>

#include "../adapter_answers.h"
#include "../adapter_sysfs.h"
#include "../adapter_table.h"
#include "../firewall_answers.h"
#include "afx/debug_output.h"
#include "network_manager_answers.h"
#include "resolved.h"
#include "service/command_error.h"
#include "service/addressing_params.h"
#include "service/firewall_params.h"
#include "service/rollback_params.h"

namespace service::linux_system::managers {

namespace {

// GetDnsInfo is not among these, because DNS has an owner of its own in the choice.
bool IsAddressingCommand(Command command) {
    switch (command) {
        case Command::GetAdapterConfigInfo:
        case Command::GetDhcpInfo:
        case Command::GetConnInfo:
        case Command::SetDhcpEnable:
        case Command::RegSetIp:
        case Command::SetNetworkParm: return true;
        default: return false;
    }
}

bool IsFirewallCommand(Command command) {
    switch (command) {
        case Command::FirewallIsOn:
        case Command::FirewallEnable:
        case Command::FirewallDisable:
        case Command::FirewallAppAdd:
        case Command::FirewallAppRemove:
        case Command::FirewallAppEnable:
        case Command::FirewallPortAdd:
        case Command::FirewallPortRemove:
        case Command::FirewallPortEnable:
        case Command::FirewallGetException: return true;
        default: return false;
    }
}

// Joins the servers with single spaces and drops any with a colon, which is how IPv6 is told
// apart: IPv4, IPv6, IPv4 gives the two IPv4 texts with one space between.
std::string Joined(const std::vector<std::string>& servers) {
    std::string text;
    for (const std::string& server : servers)
        if (server.find(':') == std::string::npos) text += (text.empty() ? "" : " ") + server;
    return text;
}

// What the kernel knows of NetworkManager's devices: descriptions and connection times.
KernelDetails KernelDetailsNow() {
    // Shared because both functions below outlive this call and read the same snapshot. They show
    // the adapters as they were now, not as they are when called.
    auto adapters = std::make_shared<std::map<int, Adapter>>();
    for (Adapter& adapter : ReadAdapters()) (*adapters)[adapter.index] = std::move(adapter);
    KernelDetails details;
    details.description = [adapters](const NmDevice& device) {
        const auto found = adapters->find(device.index);
        // The kernel may not list a device that NetworkManager does; its name then stands in for
        // the description.
        return found == adapters->end() ? device.name : PageText(AdapterDescription(found->second));
    };
    details.connectionSeconds = [adapters](const NmDevice& device) -> uint32_t {
        const auto found = adapters->find(device.index);
        return found == adapters->end() ? 0 : ConnectionSeconds(found->second);
    };
    return details;
}

}  // namespace

DesktopOptions DesktopOptionsFromEnvironment() {
    DesktopOptions options;
    // getenv gives null for an unset variable, which a string cannot be built from.
    const char* setting = std::getenv("NETPAGES_LINUX_MANAGER");
    options.choice.setting = setting ? setting : "";
    return options;
}

DesktopManagers::DesktopManagers(DesktopOptions options) : m_options(std::move(options)) {}

DesktopManagers::~DesktopManagers() = default;

void DesktopManagers::Open() {
    // Drops an earlier choice first; otherwise EnsureChosen would find it made and return.
    Close();
    EnsureChosen();
}

void DesktopManagers::Close() {
    // Users go before what they use: the objects built on the bus hold a reference to it, and the
    // changes hold one to the NetworkManager object, so the bus goes last.
    m_firewalld.reset();
    m_resolved.reset();
    m_networkManagerChanges.reset();
    m_networkManager.reset();
    m_bus.reset();
    m_chosen = false;
    m_choiceError.clear();
    m_choice = {};
}

void DesktopManagers::EnsureChosen() {
    if (m_chosen) return;
    // Set before the work, so that a failure is kept too. A failed choice is not tried again at
    // each command, only after Close or Open.
    m_chosen = true;
    std::string why;
    // The "kernel" setting needs no bus, so none is opened. Failing to connect is not an error by
    // itself: the choice is made with a null bus, and the reason only goes to the debug output.
    if (m_options.choice.setting != "kernel") m_bus = BusConnection::ConnectSystem(why);
    try {
        m_choice = ChooseManagers(m_bus.get(), m_options.choice);
    } catch (const CommandError& error) {
        // Kept for Answer to throw. The return leaves the manager objects unbuilt, so later code
        // has to test this text before it uses them.
        m_choiceError = error.what();
        OutputDebugString(FromUtf8("netpages linux backend: " + m_choiceError + "\n"));
        return;
    }
    if (m_choice.addressing == Owner::NetworkManager) {
        // The bus is dereferenced here and below without a test, so a choice that names one of
        // these owners requires a connection.
        m_networkManager = std::make_unique<NetworkManager>(*m_bus);
        m_networkManagerChanges = std::make_unique<NetworkManagerChanges>(*m_networkManager, m_options.activationLimit);
    }
    if (m_choice.dns == Owner::Resolved) m_resolved = std::make_unique<Resolved>(*m_bus);
    if (m_choice.firewall == Owner::Firewalld) {
        m_firewalld = std::make_unique<Firewalld>(*m_bus, m_options.listeningSockets, m_options.stateDirectory);
        // A failed recovery is only logged, and firewalld stays the firewall's owner. Thrown from
        // here, it would fail whichever command happened to come first.
        try {
            m_firewalld->Recover();  // a change a killed backend left halfway
        } catch (const CommandError& error) {
            OutputDebugString(FromUtf8("netpages linux backend: " + std::string(error.what()) + "\n"));
        }
    }
    std::string text = "netpages linux backend: " + ChoiceText(m_choice);
    if (!m_bus && m_options.choice.setting != "kernel") text += " (no system bus: " + why + ")";
    if (m_options.choice.setting == "kernel") text += " (NETPAGES_LINUX_MANAGER=kernel)";
    OutputDebugString(FromUtf8(text + "\n"));
}

const ManagerChoice& DesktopManagers::Choice() {
    EnsureChosen();
    return m_choice;
}

bool DesktopManagers::Answers(Command command) {
    EnsureChosen();
    // Claims every command, even those the kernel could answer, so that Answer is called and tells
    // the user why no manager could be chosen.
    if (!m_choiceError.empty()) return true;
    if (IsAddressingCommand(command)) return m_choice.addressing != Owner::Kernel;
    if (command == Command::GetDnsInfo) return m_choice.dns != Owner::Kernel;
    // A firewall run by ufw counts as owned here, so its commands reach Answer, which refuses
    // them.
    if (IsFirewallCommand(command)) return m_choice.firewall != Owner::Kernel;
    return false;
}

std::string DesktopManagers::Answer(Command command, const Params& params, const std::function<bool()>& firewallOn) {
    EnsureChosen();
    // Has to come first: after a failed choice the manager pointers used further down are null.
    if (!m_choiceError.empty()) throw CommandError(m_choiceError);
    if (IsAddressingCommand(command)) return AddressingAnswer(command, params, firewallOn);
    if (command == Command::GetDnsInfo) return DnsAnswer();
    // What is neither addressing nor DNS goes to the firewall's owner without another look at the
    // command, so callers are expected to have asked Answers first.
    if (m_choice.firewall == Owner::Firewalld) return FirewallAnswer(*m_firewalld, command, params);
    if (m_choice.firewall == Owner::Ufw)
        throw CommandError("the firewall is managed by ufw, which netpages cannot change yet; use ufw itself (nothing was "
                           "changed)");
    throw CommandError("the command is not known to this backend");
}

std::string DesktopManagers::Rollback(Command command, const Params& params) {
    EnsureChosen();
    // False after a failed choice as well, so the cases below do not touch a null pointer.
    const bool networkManager = m_choiceError.empty() && m_choice.addressing == Owner::NetworkManager;
    switch (command) {
        case Command::ArmRollback: {
            const RollbackRequest request = ReadRollbackRequest(params);
            // Tested before the manager, because a firewall change is turned down whoever owns the
            // addressing. The refusal is a normal answer, not an exception.
            if (KindOf(request) == ChangeKind::Firewall)
                return NotArmedAnswer("this machine cannot arm a rollback of its firewall yet");
            if (!networkManager) return NotArmedAnswer("this machine cannot arm a rollback of its kernel's addressing yet");
            return m_networkManagerChanges->ArmRollback(request.adapter, request.seconds);
        }
        case Command::ExtendRollback: {
            const int64_t seconds = ReadRollbackSeconds(params);
            // Rollbacks are armed through NetworkManager alone, so without it there is nothing to
            // extend, and the caller must hear that its deadline did not move. Confirming or
            // reverting nothing, below, succeeds quietly.
            if (!networkManager) throw CommandError("no rollback is armed");
            m_networkManagerChanges->ExtendRollback(seconds);
            return {};
        }
        case Command::ConfirmChange:
            if (networkManager) m_networkManagerChanges->ConfirmChange();
            return {};
        case Command::RevertChange:
            if (networkManager) m_networkManagerChanges->RevertChange();
            return {};
        default: throw CommandError("the command is not known to this backend");
    }
}

std::string DesktopManagers::AddressingAnswer(Command command, const Params& params,
                                              const std::function<bool()>& firewallOn) {
    // Null unless NetworkManager owns the addressing.
    NetworkManager& manager = *m_networkManager;
    switch (command) {
        case Command::GetAdapterConfigInfo: return NmAdapterConfigAnswer(manager.Devices(), KernelDetailsNow());
        case Command::GetDhcpInfo: return NmDhcpAnswer(manager.DeviceNamed(ReadAdapterName(params)));
        case Command::GetConnInfo: {
            const ConnectionQuery query = ReadConnectionQuery(params);
            const NmDevice device = manager.DeviceNamed(query.adapter);
            // The device was found by name; its index is checked against the query before anything
            // is reported about it.
            RequireAdapterIndex(query, device.index);
            // The firewall is asked in this case only, so the other addressing commands do not
            // wait for it.
            return ConnInfoText(KernelDetailsNow().connectionSeconds(device), manager.SpeedBitsPerSecond(device),
                                      firewallOn());
        }
        case Command::SetDhcpEnable:
            m_networkManagerChanges->EnableDhcp(ReadDhcpRequest(params));
            return {};
        // Storing and applying are separate commands, and each reads its settings from a parameter
        // of its own name.
        case Command::RegSetIp: m_networkManagerChanges->StoreFixed(ReadAdapterSettings(params, "REGIP")); return {};
        case Command::SetNetworkParm:
            m_networkManagerChanges->ApplyStored(ReadAdapterSettings(params, "AdapterInfo"));
            return {};
        default: throw CommandError("the command is not known to this backend");
    }
}

std::string DesktopManagers::DnsAnswer() {
    if (m_choice.dns == Owner::Resolved) return DnsInfoText(m_resolved->Servers());
    // Any owner other than resolved ends here, so the choice must also have given NetworkManager
    // the addressing; otherwise the object does not exist.
    return DnsInfoText(m_networkManager->GlobalNameservers());
}

// No value means that neither ufw nor firewalld owns the firewall, and the caller has to find out
// another way.
std::optional<bool> DesktopManagers::FirewallOn() {
    EnsureChosen();
    if (m_choice.firewall == Owner::Ufw) return true;  // enabled, or it would not be chosen
    if (m_choice.firewall != Owner::Firewalld) return std::nullopt;
    return m_firewalld->IsOn();
}

std::optional<std::string> DesktopManagers::DnsServersOf(const std::string& adapter) {
    EnsureChosen();
    // No value says that resolved is not in charge; an empty text says that it is, but that no
    // servers can be given for this adapter.
    if (m_choice.dns != Owner::Resolved) return std::nullopt;
    // Resolved knows links by index, not by name. The kernel numbers interfaces from 1, so 0 means
    // that no interface has this name.
    const unsigned index = if_nametoindex(adapter.c_str());
    if (index == 0) return std::string();
    try {
        return Joined(m_resolved->LinkServers(static_cast<int>(index)));
    } catch (const CommandError&) {
        return std::string();  // the list still shows the adapter; its servers are unknown
    }
}

}  // namespace service::linux_system::managers
