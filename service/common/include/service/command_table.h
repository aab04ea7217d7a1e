// The commands the pages send: number, name and tag of each, and the check of a record's fixed
// fields against them.
#pragma once

#include <span>
#include <string_view>

#include "service/command_record.h"

namespace service {

enum class Command {
    InitNetMonitor,
    CloseNetMonitor,
    ClearNetMonitor,
    GetDescriptionsMonitor,
    GetPortListMonitor,
    GetSysPortListMonitor,
    SetNetworkParm,
    SetDhcpEnable,
    RegSetIp,
    GetConnInfo,
    GetDnsInfo,
    GetDhcpInfo,
    GetAdapterConfigInfo,
    FirewallIsOn,
    FirewallEnable,
    FirewallDisable,
    FirewallAppAdd,
    FirewallAppRemove,
    FirewallAppEnable,
    FirewallPortAdd,
    FirewallPortRemove,
    FirewallPortEnable,
    FirewallGetException,
    // Beyond the pages' own: the host's rollback of a change it asks the person to keep.
    ArmRollback,
    ExtendRollback,
    ConfirmChange,
    RevertChange,
};

struct CommandInfo {
    Command command;
    std::u16string_view number;  // "13010100"
    std::u16string_view name;    // "INITNETMONITOR"
    std::u16string_view tag;     // "NETMON_INIT"
};

std::span<const CommandInfo> CommandTable();
// The entry with this name (exact, case-sensitive), or null.
const CommandInfo* FindCommand(std::u16string_view name);
const CommandInfo& InfoOf(Command command);

inline constexpr std::u16string_view kFunctionModule = u"NetWorkFun";
inline constexpr std::u16string_view kCategory = u"NET";

// The command a record asks for. Throws CommandError when the name is unknown or the number, tag,
// module or category does not belong to it. Spare fields and Number are not looked at.
const CommandInfo& ValidateRecord(const CommandRecord& record);

}  // namespace service
