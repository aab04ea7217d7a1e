// The one place that knows a command: its number, name and tag as the pages send them, the page
// that sends it, the concern of the machine it belongs to, whether it changes the machine and
// what its answer is. The pages' command constants, the right check, the linux backend's routing
// and the tests' lists all read this table; every backend answers a command in a switch without
// a default, so that a command added here does not compile until each of them handles it
// (docs/adding-a-command.md).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace service {

// The page that sends a command, its tag beginning with the page's prefix; Host: the service for
// the host, beyond the pages' own commands (the rollback of a change the person is asked to keep).
enum class Family { IpConfig, Monitor, Firewall, Host };

// The part of the machine a command reads or changes; on Linux each has an owner of its own.
enum class Concern { Addressing, Dns, Monitor, Firewall };

// What a successful answer holds: an XML document (or nothing), the state "0"/"1", nothing, or a
// short text of the command's own (ARMROLLBACK's reason for not arming).
enum class AnswerKind { Document, State, Nothing, Text };

inline constexpr bool kChanges = true;
inline constexpr bool kReads = false;

// X(enumerator, number, name, tag, family, concern, changes the machine, answer)
#define NETPAGES_COMMANDS(X)                                                                                          \
    X(InitNetMonitor, u"13010100", u"INITNETMONITOR", u"NETMON_INIT", Monitor, Monitor, kReads, Nothing)             \
    X(CloseNetMonitor, u"13010200", u"CLOSENETMONITOR", u"NETMON_CLOSE", Monitor, Monitor, kReads, Nothing)          \
    X(ClearNetMonitor, u"13010300", u"CLEARNETMONITOR", u"NETMON_CLEAR", Monitor, Monitor, kReads, Nothing)          \
    X(GetDescriptionsMonitor, u"13010500", u"GETDESCRIPTIONSMONITOR", u"NETMON_GETDESCRIPTIONS", Monitor, Monitor,   \
      kReads, Document)                                                                                               \
    X(GetPortListMonitor, u"13010600", u"GETPORTLISTMONITOR", u"NETMON_GETPORTLIST", Monitor, Monitor, kReads,       \
      Document)                                                                                                       \
    X(GetSysPortListMonitor, u"13010700", u"GETSYSPORTLISTMONITOR", u"NETMON_GETSYSPORTLIST", Monitor, Monitor,      \
      kReads, Document)                                                                                               \
    X(SetNetworkParm, u"13011100", u"SETNETWORKPARM", u"IPCONFIG_SETNETWORKPARM", IpConfig, Addressing, kChanges,    \
      Nothing)                                                                                                        \
    X(SetDhcpEnable, u"13011200", u"SETDHCPENABLE", u"IPCONFIG_SETDHCPENABLE", IpConfig, Addressing, kChanges,       \
      Nothing)                                                                                                        \
    X(RegSetIp, u"13011400", u"REGSETIP", u"IPCONFIG_REGSETIP", IpConfig, Addressing, kChanges, Nothing)             \
    X(GetConnInfo, u"13011500", u"GETCONNINFO", u"IPCONFIG_GETCONNINFO", IpConfig, Addressing, kReads, Document)     \
    X(GetDnsInfo, u"13011600", u"GETDNSINFO", u"IPCONFIG_GETDNSINFO", IpConfig, Dns, kReads, Document)               \
    X(GetDhcpInfo, u"13011700", u"GETDHCPINFO", u"IPCONFIG_GETDHCPINFO", IpConfig, Addressing, kReads, Document)     \
    X(GetAdapterConfigInfo, u"13011800", u"GETADAPTERCONFIGINFO", u"IPCONFIG_GETADAPTERCONFIGINFO", IpConfig,        \
      Addressing, kReads, Document)                                                                                   \
    X(FirewallIsOn, u"13012000", u"WINDOWSFIREWALLISON", u"FIREWALL_WINDOWSFIREWALLISON", Firewall, Firewall,        \
      kReads, State)                                                                                                  \
    X(FirewallEnable, u"13012100", u"WINDOWSFIREWALLENABLE", u"FIREWALL_WINDOWSFIREWALLENABLE", Firewall, Firewall,  \
      kChanges, Nothing)                                                                                              \
    X(FirewallDisable, u"13012200", u"WINDOWSFIREWALLDISABLE", u"FIREWALL_WINDOWSFIREWALLDISABLE", Firewall,         \
      Firewall, kChanges, Nothing)                                                                                    \
    X(FirewallAppAdd, u"13012300", u"WINDOWSFIREWALLAPPADD", u"FIREWALL_WINDOWSFIREWALLAPPADD", Firewall, Firewall,  \
      kChanges, Nothing)                                                                                              \
    X(FirewallAppRemove, u"13012400", u"WINDOWSFIREWALLAPPREMOVE", u"FIREWALL_WINDOWSFIREWALLAPPREMOVE", Firewall,   \
      Firewall, kChanges, Nothing)                                                                                    \
    X(FirewallAppEnable, u"13012500", u"WINDOWSFIREWALLAPPENABLE", u"FIREWALL_WINDOWSFIREWALLAPPENABLE", Firewall,   \
      Firewall, kChanges, Nothing)                                                                                    \
    X(FirewallPortAdd, u"13012600", u"WINDOWSFIREWALLPORTADD", u"FIREWALL_WINDOWSFIREWALLPORTADD", Firewall,         \
      Firewall, kChanges, Nothing)                                                                                    \
    X(FirewallPortRemove, u"13012700", u"WINDOWSFIREWALLPORTREMOVE", u"FIREWALL_WINDOWSFIREWALLPORTREMOVE",          \
      Firewall, Firewall, kChanges, Nothing)                                                                          \
    X(FirewallPortEnable, u"13012800", u"WINDOWSFIREWALLPORTENABLE", u"FIREWALL_WINDOWSFIREWALLPORTENABLE",          \
      Firewall, Firewall, kChanges, Nothing)                                                                          \
    X(FirewallGetException, u"13012900", u"WINDOWSFIREWALLGETEXCEPTION", u"FIREWALL_WINDOWSFIREWALLGETEXCEPTION",    \
      Firewall, Firewall, kReads, Document)                                                                           \
    /* The rollback of a change the host asks the person to keep (service/rollback_params.h): they */                \
    /* guard a change the right check already let through, and change nothing of their own. */                       \
    X(ArmRollback, u"13013000", u"ARMROLLBACK", u"SAFEAPPLY_ARMROLLBACK", Host, Addressing, kReads, Text)            \
    X(ExtendRollback, u"13013100", u"EXTENDROLLBACK", u"SAFEAPPLY_EXTENDROLLBACK", Host, Addressing, kReads,         \
      Nothing)                                                                                                        \
    X(ConfirmChange, u"13013200", u"CONFIRMCHANGE", u"SAFEAPPLY_CONFIRMCHANGE", Host, Addressing, kReads, Nothing)   \
    X(RevertChange, u"13013300", u"REVERTCHANGE", u"SAFEAPPLY_REVERTCHANGE", Host, Addressing, kReads, Nothing)      \
    NETPAGES_PROBE_COMMAND(X)

// The build's check that a new command cannot go unhandled (tests/command_probe) compiles a
// backend with one command more; nothing else ever defines NETPAGES_COMMAND_PROBE.
#ifdef NETPAGES_COMMAND_PROBE
#define NETPAGES_PROBE_COMMAND(X) \
    X(ProbeCommand, u"13019900", u"PROBECOMMAND", u"IPCONFIG_PROBECOMMAND", IpConfig, Addressing, kReads, Document)
#else
#define NETPAGES_PROBE_COMMAND(X)
#endif

#define NETPAGES_COMMAND_ENUMERATOR(command, number, name, tag, family, concern, changes, answer) command,
enum class Command { NETPAGES_COMMANDS(NETPAGES_COMMAND_ENUMERATOR) };
#undef NETPAGES_COMMAND_ENUMERATOR

struct CommandInfo {
    Command command;
    std::u16string_view number;  // "13010100"
    std::u16string_view name;    // "INITNETMONITOR"
    std::u16string_view tag;     // "NETMON_INIT"
    Family family;
    Concern concern;
    bool changes;  // changes the machine or the backend's stored configuration
    AnswerKind answer;
};

#define NETPAGES_COMMAND_ENTRY(command, number, name, tag, family, concern, changes, answer) \
    CommandInfo{Command::command, number, name, tag, Family::family, Concern::concern, changes, AnswerKind::answer},
inline constexpr std::array kCommandTable = {NETPAGES_COMMANDS(NETPAGES_COMMAND_ENTRY)};
#undef NETPAGES_COMMAND_ENTRY

constexpr std::span<const CommandInfo> CommandTable() { return kCommandTable; }

// No two commands share a number, a name or a tag.
constexpr bool EntriesAreDistinct() {
    for (std::size_t i = 0; i < kCommandTable.size(); ++i)
        for (std::size_t j = i + 1; j < kCommandTable.size(); ++j)
            if (kCommandTable[i].number == kCommandTable[j].number || kCommandTable[i].name == kCommandTable[j].name ||
                kCommandTable[i].tag == kCommandTable[j].tag)
                return false;
    return true;
}
static_assert(EntriesAreDistinct(), "two commands share a number, a name or a tag");

// Each command's entry sits at its enumerator's position.
constexpr const CommandInfo& InfoOf(Command command) { return kCommandTable[static_cast<std::size_t>(command)]; }

// The entry with this name (exact, case-sensitive), or null.
constexpr const CommandInfo* FindCommand(std::u16string_view name) {
    for (const CommandInfo& info : kCommandTable)
        if (info.name == name) return &info;
    return nullptr;
}

inline constexpr std::u16string_view kFunctionModule = u"NetWorkFun";
inline constexpr std::u16string_view kCategory = u"NET";

}  // namespace service
