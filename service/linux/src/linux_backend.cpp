#include "service/linux_backend.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "adapter_answers.h"
#include "afx/debug_output.h"
#include "endpoint_answers.h"
#include "firewall_answers.h"
#include "listening_sockets.h"
#include "managers/desktop_managers.h"
#include "monitor_commands.h"
#include "service/addressing.h"
#include "service/addressing_params.h"
#include "service/change_authorization.h"
#include "service/command_error.h"
#include "service/command_table.h"
#include "service/firewall.h"
#include "service/firewall_params.h"
#include "service/monitor_params.h"
#include "service/params.h"
#include "service/rollback_params.h"

namespace service {

namespace {

using namespace linux_system;

// Where the backend keeps what it changed (fixed configurations, name servers, the firewall).
std::filesystem::path StateDirectory() {
    const char* folder = std::getenv("NETPAGES_LINUX_STATE");
    return folder && *folder ? folder : "/var/lib/netpages";
}

netconfig::AddressingOptions AddressingSettings() {
    netconfig::AddressingOptions options;
    options.stateDirectory = StateDirectory();
    return options;
}

class LinuxBackend : public Backend {
public:
    LinuxBackend()
        : m_addressing(AddressingSettings()), m_firewall(FirewallSettings()), m_managers(DesktopSettings()) {}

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
            if (IsRollbackCommand(info.command)) {
                answer += FromUtf8(m_managers.Rollback(info.command, Params::Parse(record.ParamText)));
                return 0;
            }
            // A manager's changes are authorized by polkit on the bus; our own check is the kernel path's.
            if (m_managers.Answers(info.command)) {
                answer += FromUtf8(m_managers.Answer(info.command, Params::Parse(record.ParamText), [this] { return FirewallOn(); }));
                return 0;
            }
            m_authorization.Require(info.command);
            const Params params = Params::Parse(record.ParamText);
            if (info.command == Command::GetSysPortListMonitor) {
                // The largest answer: written as UTF-16 once, not converted from a copy and copied again.
                std::u16string endpoints = m_endpoints.Answer(ReadLocalFlag(params));
                if (answer.IsEmpty()) answer = CString(std::move(endpoints));
                else answer += CString(std::move(endpoints));
                return 0;
            }
            answer += FromUtf8(Answer(info, params));
            return 0;
        } catch (const std::exception& error) {  // CommandError, and anything the system threw at us
            answer += FromUtf8(ErrorText(error.what()));
            return 1;
        }
    }

private:
    static void Note(const std::string& text) { OutputDebugString(FromUtf8("netpages linux backend: " + text + "\n")); }

    managers::DesktopOptions DesktopSettings() {
        managers::DesktopOptions options = managers::DesktopOptionsFromEnvironment();
        options.listeningSockets = [this] { return m_listening.Read(); };
        options.stateDirectory = StateDirectory();
        return options;
    }

    nftables::FirewallOptions FirewallSettings() {
        nftables::FirewallOptions options;
        options.stateFile = StateDirectory() / "firewall.json";
        options.listeningSockets = [this] { return m_listening.Read(); };
        return options;
    }

    // Every command but the endpoint listing, which Execute answers itself.
    std::string Answer(const CommandInfo& info, const Params& params) {
        switch (info.command) {
            case Command::GetAdapterConfigInfo:
                return AdapterConfigAnswer(ReadAdapters(), [this](const std::string& name) { return DnsServersOf(name); });
            case Command::GetDnsInfo: return DnsAnswer();
            case Command::GetDhcpInfo: return DhcpAnswer(ReadAdapters(), ReadAdapterName(params));
            case Command::GetConnInfo: return ConnectionAnswer(ReadAdapters(), ReadConnectionQuery(params), FirewallOn());
            case Command::SetDhcpEnable: m_addressing.EnableDhcp(ReadDhcpRequest(params)); return {};
            case Command::RegSetIp: m_addressing.StoreFixed(ReadAdapterSettings(params, "REGIP")); return {};
            case Command::SetNetworkParm: m_addressing.ApplyStored(ReadAdapterSettings(params, "AdapterInfo")); return {};
            case Command::GetPortListMonitor: ReadLocalFlag(params); return m_monitor.Rates();
            case Command::GetDescriptionsMonitor: return m_monitor.Descriptions();
            case Command::InitNetMonitor: m_monitor.Open(ReadAdapterPosition(params)); return {};
            case Command::ClearNetMonitor: ReadSettlingTime(params); m_monitor.Clear(); return {};
            case Command::CloseNetMonitor: m_monitor.Close(); return {};
            default: return FirewallAnswer(m_firewall, info.command, params);
        }
    }

    std::string DnsServersOf(const std::string& adapter) {
        if (std::optional<std::string> servers = m_managers.DnsServersOf(adapter)) return *servers;
        return m_addressing.DnsServersOf(adapter);
    }

    // The connection details only mention the firewall; they do not fail because of it.
    bool FirewallOn() {
        try {
            if (std::optional<bool> on = m_managers.FirewallOn()) return *on;
            return m_firewall.IsOn();
        } catch (const std::exception&) {
            return false;
        }
    }

    ChangeAuthorization m_authorization;
    EndpointLister m_endpoints;
    MonitorCommands m_monitor;
    ListeningSockets m_listening;
    netconfig::Addressing m_addressing;
    nftables::Firewall m_firewall;
    managers::DesktopManagers m_managers;  // last: its firewall thread reads m_listening
};

}  // namespace

std::unique_ptr<Backend> CreateLinuxBackend() { return std::make_unique<LinuxBackend>(); }

bool KernelOwnsChanges() {
    const linux_system::managers::ChoiceSettings settings = linux_system::managers::DesktopOptionsFromEnvironment().choice;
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
