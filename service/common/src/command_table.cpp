#include "service/command_table.h"

#include <algorithm>
#include <array>

#include "service/command_error.h"

namespace service {
namespace {

constexpr std::array kTable = {
    CommandInfo{Command::InitNetMonitor, u"13010100", u"INITNETMONITOR", u"NETMON_INIT"},
    CommandInfo{Command::CloseNetMonitor, u"13010200", u"CLOSENETMONITOR", u"NETMON_CLOSE"},
    CommandInfo{Command::ClearNetMonitor, u"13010300", u"CLEARNETMONITOR", u"NETMON_CLEAR"},
    CommandInfo{Command::GetDescriptionsMonitor, u"13010500", u"GETDESCRIPTIONSMONITOR", u"NETMON_GETDESCRIPTIONS"},
    CommandInfo{Command::GetPortListMonitor, u"13010600", u"GETPORTLISTMONITOR", u"NETMON_GETPORTLIST"},
    CommandInfo{Command::GetSysPortListMonitor, u"13010700", u"GETSYSPORTLISTMONITOR", u"NETMON_GETSYSPORTLIST"},
    CommandInfo{Command::SetNetworkParm, u"13011100", u"SETNETWORKPARM", u"IPCONFIG_SETNETWORKPARM"},
    CommandInfo{Command::SetDhcpEnable, u"13011200", u"SETDHCPENABLE", u"IPCONFIG_SETDHCPENABLE"},
    CommandInfo{Command::RegSetIp, u"13011400", u"REGSETIP", u"IPCONFIG_REGSETIP"},
    CommandInfo{Command::GetConnInfo, u"13011500", u"GETCONNINFO", u"IPCONFIG_GETCONNINFO"},
    CommandInfo{Command::GetDnsInfo, u"13011600", u"GETDNSINFO", u"IPCONFIG_GETDNSINFO"},
    CommandInfo{Command::GetDhcpInfo, u"13011700", u"GETDHCPINFO", u"IPCONFIG_GETDHCPINFO"},
    CommandInfo{Command::GetAdapterConfigInfo, u"13011800", u"GETADAPTERCONFIGINFO", u"IPCONFIG_GETADAPTERCONFIGINFO"},
    CommandInfo{Command::FirewallIsOn, u"13012000", u"WINDOWSFIREWALLISON", u"FIREWALL_WINDOWSFIREWALLISON"},
    CommandInfo{Command::FirewallEnable, u"13012100", u"WINDOWSFIREWALLENABLE", u"FIREWALL_WINDOWSFIREWALLENABLE"},
    CommandInfo{Command::FirewallDisable, u"13012200", u"WINDOWSFIREWALLDISABLE", u"FIREWALL_WINDOWSFIREWALLDISABLE"},
    CommandInfo{Command::FirewallAppAdd, u"13012300", u"WINDOWSFIREWALLAPPADD", u"FIREWALL_WINDOWSFIREWALLAPPADD"},
    CommandInfo{Command::FirewallAppRemove, u"13012400", u"WINDOWSFIREWALLAPPREMOVE", u"FIREWALL_WINDOWSFIREWALLAPPREMOVE"},
    CommandInfo{Command::FirewallAppEnable, u"13012500", u"WINDOWSFIREWALLAPPENABLE", u"FIREWALL_WINDOWSFIREWALLAPPENABLE"},
    CommandInfo{Command::FirewallPortAdd, u"13012600", u"WINDOWSFIREWALLPORTADD", u"FIREWALL_WINDOWSFIREWALLPORTADD"},
    CommandInfo{Command::FirewallPortRemove, u"13012700", u"WINDOWSFIREWALLPORTREMOVE", u"FIREWALL_WINDOWSFIREWALLPORTREMOVE"},
    CommandInfo{Command::FirewallPortEnable, u"13012800", u"WINDOWSFIREWALLPORTENABLE", u"FIREWALL_WINDOWSFIREWALLPORTENABLE"},
    CommandInfo{Command::FirewallGetException, u"13012900", u"WINDOWSFIREWALLGETEXCEPTION", u"FIREWALL_WINDOWSFIREWALLGETEXCEPTION"},
    CommandInfo{Command::ArmRollback, u"13013000", u"ARMROLLBACK", u"SAFEAPPLY_ARMROLLBACK"},
    CommandInfo{Command::ExtendRollback, u"13013100", u"EXTENDROLLBACK", u"SAFEAPPLY_EXTENDROLLBACK"},
    CommandInfo{Command::ConfirmChange, u"13013200", u"CONFIRMCHANGE", u"SAFEAPPLY_CONFIRMCHANGE"},
    CommandInfo{Command::RevertChange, u"13013300", u"REVERTCHANGE", u"SAFEAPPLY_REVERTCHANGE"},
};

// Converts to UTF-8 because CommandError carries a narrow string while record fields are UTF-16.
std::string Quoted(const CString& text) { return "\"" + ToUtf8(text) + "\""; }

// Compares exactly, without trimming or case folding. The error names both the value sent and the
// one expected, so a sender can see which field is off.
void Expect(const CString& field, std::u16string_view expected, const char* fieldName, const CommandInfo& info) {
    if (field.str() == expected) return;
    throw CommandError(std::string(fieldName) + " " + Quoted(field) + " does not belong to " +
                       ToUtf8(info.name) + " (expected " + Quoted(CString(expected)) + ")");
}

}  // namespace

std::span<const CommandInfo> CommandTable() { return kTable; }

// The result points into kTable, so it may be kept. Null is the normal answer for an unknown name;
// turning that into an error is left to the caller.
const CommandInfo* FindCommand(std::u16string_view name) {
    const auto found = std::ranges::find(kTable, name, &CommandInfo::name);
    return found == kTable.end() ? nullptr : &*found;
}

// Dereferences the search result without a check, which holds only as long as the table has a row
// for the given value.
const CommandInfo& InfoOf(Command command) {
    return *std::ranges::find(kTable, command, &CommandInfo::command);
}

// The name must be resolved first, as it decides what the other fields are compared with. The
// first mismatch ends the check: REGSETIP sent with number 13011200 fails on the number, expected
// 13011400, and its tag is not looked at.
const CommandInfo& ValidateRecord(const CommandRecord& record) {
    const CommandInfo* info = FindCommand(record.CommandName.str());
    if (!info) throw CommandError("unknown command " + Quoted(record.CommandName));
    Expect(record.CommandNumber, info->number, "command number", *info);
    Expect(record.CommandTag, info->tag, "command tag", *info);
    Expect(record.FunctionModule, kFunctionModule, "function module", *info);
    Expect(record.Category, kCategory, "category", *info);
    return *info;
}

}  // namespace service
