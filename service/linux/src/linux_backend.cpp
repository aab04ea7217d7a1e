#include "service/linux_backend.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "adapter_answers.h"
#include "base/debug_output.h"
#include "endpoint_answers.h"
#include "kernel_owners.h"
#include "listening_sockets.h"
#include "managers/desktop_managers.h"
#include "monitor_commands.h"
#include "service/addressing.h"
#include "service/addressing_params.h"
#include "service/change_authorization.h"
#include "service/command_error.h"
#include "service/record_check.h"
#include "service/firewall.h"
#include "service/firewall_params.h"
#include "service/program_file.h"
#include "service/monitor_params.h"
#include "service/params.h"
#include "service/rollback_params.h"

namespace service {

namespace {

using namespace linux_system;

netconfig::AddressingOptions AddressingSettings(const LinuxOptions& linux) {
    netconfig::AddressingOptions options;
    options.stateDirectory = linux.stateDirectory;
    options.leaseDirectory = linux.roots.dhclientLeases.front();
    options.resolverFile = linux.roots.resolverFile;
    options.proc = linux.roots.proc;
    return options;
}

managers::ChoiceSettings ChoiceSettings(const LinuxOptions& linux) {
    managers::ChoiceSettings settings;
    settings.setting = linux.managerSetting;
    settings.resolverFile = linux.roots.resolverFile;
    return settings;
}

class LinuxBackend : public Backend {
public:
    explicit LinuxBackend(LinuxOptions options)
        : m_options(std::move(options)),
          m_endpoints(m_options.roots.proc),
          m_monitor(m_options.roots.sys),
          m_listening(m_options.roots.proc),
          m_addressing(AddressingSettings(m_options)),
          m_kernelDns(m_addressing, m_options.roots),
          m_kernelAddressing(m_addressing, [this](const std::string& adapter) { return Dns().ServersOf(adapter); },
                             m_options.roots),
          m_firewall(FirewallSettings()),
          m_managers(DesktopSettings()) {}

    bool Open() override {
        m_managers.Open();
        try {
            // A change a killed backend left halfway is undone before anything else.
            if (const std::string done = m_addressing.Open(); !done.empty()) Note(done);
        } catch (const std::exception& error) {
            Note(error.what());  // the next change tries again, and refuses until it can
        }
        // Our own table only where no manager owns the firewall: it would run beside theirs.
        if (m_managers.Choice().firewall != managers::Owner::Kernel) return true;
        try {
            m_firewall.Open();  // puts back the firewall of the last run
        } catch (const CommandError&) {
            // Without the right, or with an unusable state file: the firewall commands say so.
        }
        return true;
    }

    void Close() override {
        m_monitor.Close();
        m_firewall.Close();
        m_managers.Close();
    }

    int Execute(const CommandRecord& record, CString& answer) override {
        try {
            const CommandInfo& info = ValidateRecord(record);
            m_managers.RequireChoice();
            // A manager's changes are authorized by polkit on the bus; our own check is the kernel path's.
            if (managers::OwnerOf(m_managers.Choice(), info.concern) == managers::Owner::Kernel)
                m_authorization.Require(info.command);
            Answer(info.command, Params::Parse(record.ParamText), answer);
            return 0;
        } catch (const std::exception& error) {  // CommandError, and anything the system threw at us
            answer += FromUtf8(ErrorText(error.what()));
            return 1;
        }
    }

private:
    static void Note(const std::string& text) { OutputDebugString(FromUtf8("netpages linux backend: " + text + "\n")); }

    managers::DesktopOptions DesktopSettings() {
        managers::DesktopOptions options;
        options.choice = ChoiceSettings(m_options);
        options.listeningSockets = [this] { return m_listening.Read(); };
        options.stateDirectory = m_options.stateDirectory;
        options.userStateDirectory = m_options.userStateDirectory;
        options.roots = m_options.roots;
        return options;
    }

    nftables::FirewallOptions FirewallSettings() {
        nftables::FirewallOptions options;
        options.stateFile = m_options.stateDirectory / "firewall.json";
        options.listeningSockets = [this] { return m_listening.Read(); };
        return options;
    }

    // Each command goes to the owner of its concern, its parameters read alike for every owner.
    void Answer(Command command, const Params& params, CString& answer) {
        const auto add = [&answer](const std::string& text) { answer += FromUtf8(text); };
        switch (command) {
            case Command::GetAdapterConfigInfo: return add(Addressing().AdapterConfigAnswer());
            case Command::GetDhcpInfo: return add(Addressing().DhcpAnswer(ReadAdapterName(params)));
            case Command::GetConnInfo:
                return add(Addressing().ConnectionAnswer(ReadConnectionQuery(params), FirewallOn()));
            case Command::SetDhcpEnable: return Addressing().EnableDhcp(ReadDhcpRequest(params));
            case Command::RegSetIp: return Addressing().StoreFixed(ReadAdapterSettings(params, "REGIP"));
            case Command::SetNetworkParm: return Addressing().ApplyStored(ReadAdapterSettings(params, "AdapterInfo"));
            case Command::GetDnsInfo: return add(Dns().DnsAnswer());
            case Command::InitNetMonitor: return m_monitor.Open(ReadAdapterPosition(params));
            case Command::CloseNetMonitor: return m_monitor.Close();
            case Command::ClearNetMonitor: ReadSettlingTime(params); return m_monitor.Clear();
            case Command::GetDescriptionsMonitor: return add(m_monitor.Descriptions());
            case Command::GetPortListMonitor: ReadLocalFlag(params); return add(m_monitor.Rates());
            case Command::GetSysPortListMonitor: return AddEndpoints(ReadLocalFlag(params), answer);
            case Command::FirewallIsOn: return add(Firewall().IsOn() ? "1" : "0");
            case Command::FirewallEnable: return Firewall().SetEnabled(true);
            case Command::FirewallDisable: return Firewall().SetEnabled(false);
            case Command::FirewallAppAdd: return AddProgram(ReadProgramPath(params));
            case Command::FirewallAppRemove: return Firewall().RemoveProgram(ReadProgramPath(params));
            case Command::FirewallAppEnable: return Firewall().SetProgramsEnabled(ReadProgramSwitches(params));
            case Command::FirewallPortAdd: return AddPort(ReadPortInfo(params));
            case Command::FirewallPortRemove: return Firewall().RemovePort(ReadPortRemoval(params));
            case Command::FirewallPortEnable: return Firewall().SetPortsEnabled(ReadPortSwitches(params));
            case Command::FirewallGetException: return add(Firewall().ExceptionListXml());
            case Command::ArmRollback: return add(ArmRollback(ReadRollbackRequest(params)));
            case Command::ExtendRollback: return Addressing().ExtendRollback(ReadRollbackSeconds(params));
            case Command::ConfirmChange: return Addressing().ConfirmChange();
            case Command::RevertChange: return Addressing().RevertChange();
        }
    }

    AddressingOwner& Addressing() {
        AddressingOwner* manager = m_managers.Addressing();
        return manager ? *manager : m_kernelAddressing;
    }
    DnsOwner& Dns() {
        DnsOwner* manager = m_managers.Dns();
        return manager ? *manager : m_kernelDns;
    }
    FirewallOwner& Firewall() {
        FirewallOwner* manager = m_managers.Firewall();
        return manager ? *manager : m_firewall;
    }

    // The largest answer: written as UTF-16 once, not converted from a copy and copied again.
    void AddEndpoints(bool localOnly, CString& answer) {
        std::u16string endpoints = m_endpoints.Answer(localOnly);
        if (answer.IsEmpty()) answer = CString(std::move(endpoints));
        else answer += CString(std::move(endpoints));
    }

    // An addressing change's rollback is its owner's; no owner of the firewall arms one yet.
    std::string ArmRollback(const RollbackRequest& request) {
        if (KindOf(request) == ChangeKind::Firewall)
            return NotArmedAnswer("this machine cannot arm a rollback of its firewall yet");
        return Addressing().ArmRollback(request.adapter, request.seconds);
    }

    // Only a program this machine has is let through.
    void AddProgram(const std::string& path) {
        CheckProgramFile(path);
        Firewall().AddProgram(path);
    }

    // A port the page adds is enabled, for any computer.
    void AddPort(const PortAddition& addition) {
        Firewall().AddPort({addition.key.port, addition.key.protocol, addition.name});
    }

    // The connection details only mention the firewall; they do not fail because of it.
    bool FirewallOn() {
        try {
            return Firewall().GuardsAdapters();
        } catch (const std::exception&) {
            return false;
        }
    }

    const LinuxOptions m_options;
    ChangeAuthorization m_authorization;
    EndpointLister m_endpoints;
    MonitorCommands m_monitor;
    ListeningSockets m_listening;
    netconfig::Addressing m_addressing;
    KernelDns m_kernelDns;
    KernelAddressing m_kernelAddressing;
    nftables::Firewall m_firewall;
    managers::DesktopManagers m_managers;  // last: its firewall thread reads m_listening
};

}  // namespace

std::unique_ptr<Backend> CreateLinuxBackend(LinuxOptions options) {
    return std::make_unique<LinuxBackend>(std::move(options));
}

bool KernelOwnsChanges(const LinuxOptions& options) {
    const linux_system::managers::ChoiceSettings settings = ChoiceSettings(options);
    std::string why;
    std::unique_ptr<linux_system::managers::BusConnection> bus;
    if (settings.setting != "kernel") bus = linux_system::managers::BusConnection::ConnectSystem(why);
    try {
        const linux_system::managers::ManagerChoice choice = linux_system::managers::ChooseManagers(bus.get(), settings);
        return choice.addressing == linux_system::managers::Owner::Kernel || choice.firewall == linux_system::managers::Owner::Kernel;
    } catch (const CommandError&) {
        return true;  // a setting the backend refuses: it answers from the kernel's side
    }
}

}  // namespace service
