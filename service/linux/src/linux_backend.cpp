#include "service/linux_backend.h"

#include <exception>
#include <string>

#include "adapter_answers.h"
#include "endpoint_answers.h"
#include "monitor_commands.h"
#include "service/command_error.h"
#include "service/command_table.h"
#include "service/params.h"

namespace service {

namespace {

using namespace linux_system;

// The firewall as reported until a firewall backend exists: off, without exceptions.
constexpr const char* kFirewallOff = "0";
constexpr const char* kNoExceptions = "<Exceptions>\n  <Apps />\n  <Ports />\n</Exceptions>\n";

class LinuxBackend : public Backend {
public:
    void Close() override { m_monitor.Close(); }

    int Execute(const CommandRecord& record, CString& answer) override {
        try {
            const CommandInfo& info = ValidateRecord(record);
            answer += FromUtf8(Answer(info, Params::Parse(record.ParamText)));
            return 0;
        } catch (const std::exception& error) {  // CommandError, and anything the system threw at us
            answer += FromUtf8(ErrorText(error.what()));
            return 1;
        }
    }

private:
    std::string Answer(const CommandInfo& info, const Params& params) {
        switch (info.command) {
            case Command::GetAdapterConfigInfo: return AdapterConfigAnswer(ReadAdapters());
            case Command::GetDnsInfo: return DnsAnswer();
            case Command::GetDhcpInfo: return DhcpAnswer(ReadAdapters(), params.Text(0));
            case Command::GetConnInfo: return ConnectionAnswer(ReadAdapters(), params.Text(0));
            case Command::GetSysPortListMonitor: return m_endpoints.Answer(ShowLocal(params));
            case Command::GetPortListMonitor: return m_monitor.Rates();
            case Command::GetDescriptionsMonitor: return m_monitor.Descriptions();
            case Command::InitNetMonitor: m_monitor.Open(params); return {};
            case Command::ClearNetMonitor: m_monitor.Clear(); return {};
            case Command::CloseNetMonitor: m_monitor.Close(); return {};
            case Command::FirewallIsOn: return kFirewallOff;
            case Command::FirewallGetException: return kNoExceptions;
            default: throw CommandError(ToUtf8(info.name) + " is not supported yet");
        }
    }

    static bool ShowLocal(const Params& params) { return params.Count() > 0 && params.Number(0) != 0; }

    EndpointLister m_endpoints;
    MonitorCommands m_monitor;
};

}  // namespace

std::unique_ptr<Backend> CreateLinuxBackend() { return std::make_unique<LinuxBackend>(); }

}  // namespace service
